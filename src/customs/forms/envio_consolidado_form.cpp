/*
 * Lets the user pick one consolidation and a company, sends it to customs and lists the answer.
 * The constructor fills both combos through the objects in its context and connects the buttons.
 * enviarClick then hands the two chosen keys to envio_consolidado, which does the whole exchange
 * and leaves its result in a vector of rows, and those rows become the list items.
 */
#include "customs/forms/envio_consolidado_form.h"

#include "base/mensajes.h"
#include "reference/forms/utiles_formularios.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_empresa.h"
#include "crt/te_consolidado.h"
#include "customs/envio_consolidado.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace dravolt {

TfrmEnvConsDna::TfrmEnvConsDna(const ContextoEnvioConsolidado& contexto, QWidget* parent)
    : QDialog(parent), ctx(contexto)
{
    setObjectName(QStringLiteral("frmEnvConsDna"));
    setWindowTitle(QStringLiteral("Envio de Consolidado a DNA"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    Label1 = new QLabel(QStringLiteral("Consolidado:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Empresa:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    consolidados = nuevo_combo(this, "consolidados");
    empresa = nuevo_combo(this, "empresa");
    Label1->setBuddy(consolidados);
    Label2->setBuddy(empresa);
    respuestas = new QTreeWidget(this);
    respuestas->setObjectName(QStringLiteral("respuestas"));
    respuestas->setHeaderLabels({QStringLiteral("Descripcion"), QStringLiteral("Ayuda")});
    // With stretching off the columns keep their widths: 200 + 413 = 613 pixels, which fits the
    // 660 of the dialog with room left for margins and frame.
    respuestas->header()->setStretchLastSection(false);
    respuestas->setColumnWidth(0, 200);
    respuestas->setColumnWidth(1, 413);
    respuestas->setRootIsDecorated(false);
    respuestas->setSelectionBehavior(QAbstractItemView::SelectRows);
    respuestas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    enviar = new QPushButton(QStringLiteral("Enviar"), this);
    enviar->setObjectName(QStringLiteral("enviar"));
    enviar->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto* g = new QGridLayout;
    g->addWidget(Label1, 0, 0);
    g->addWidget(consolidados, 0, 1);
    g->addWidget(Label2, 1, 0);
    g->addWidget(empresa, 1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(enviar);
    botones->addWidget(BitBtn2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addWidget(respuestas, 1);
    v->addLayout(botones);
    resize(660, 400);

    lleno_combo(empresa, [this](ListaItems& l) { ctx.compania.cargo_combo(l, 0); });
    // Preselects the company by its text; TenvioWS stores that text in the same global once one of
    // its sends has started.
    elijo_texto(empresa, gl_empresa_def);
    lleno_combo(consolidados, [this](ListaItems& l) { ctx.consolidados.cargo_combo_envios(l); });
    // Filling an empty combo selects its first entry, so the choice is cleared after the fill;
    // otherwise "Enviar" could send a consolidation nobody picked.
    consolidados->setCurrentIndex(-1);
    connect(enviar, &QPushButton::clicked, this, [this] { enviarClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmEnvConsDna::enviarClick()
{
    const int clave = codigo_elegido(consolidados);
    // Returns before the button is disabled, so pressing "Enviar" without a choice does not use up
    // the one send.
    if (clave <= 0)
        return;
    // No path of this method enables it again, so an attempt that fails also counts as the send of
    // this opening.
    enviar->setEnabled(false);
    // Lives outside the lambda, so rows added before a failure can still be listed below.
    std::vector<FilaRespuestaConsolidado> filas;
    sin_errores([&] { envio_consolidado(ctx, clave, codigo_elegido(empresa), filas); });
    // Painting is held back while the list is rebuilt and must be switched on again afterwards, or
    // the new rows would not show.
    respuestas->setUpdatesEnabled(false);
    respuestas->clear();
    for (const auto& f : filas)
        new QTreeWidgetItem(respuestas, {f.descripcion, f.ayuda});
    respuestas->setUpdatesEnabled(true);
}

}  // namespace dravolt
