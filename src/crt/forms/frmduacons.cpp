/*
 * Edits one declaration of a consolidation together with its seals. The opener sets d and then
 * calls cargo_form(), which fills the fields and copies the seals into m_precintos. The seal
 * commands change that copy and redraw the list, and OKBtnClick() writes it into the declaration.
 * Number, year and office stay in the widgets, from which the opener fetches them once exec() has
 * returned accepted.
 */
#include "crt/forms/frmduacons.h"

#include "widgets/aviso_cambios.h"
#include "widgets/combo_codigos.h"
#include "widgets/listviewex.h"
#include "widgets/teclado_formularios.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/te_aduanas.h"
#include "reference/te_tipo_precinto.h"
#include "parties/forms/utiles_partes.h"
#include "crt/forms/frmprecintocons.h"
#include "crt/forms/utiles_consolidado.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace dravolt {

namespace {

constexpr int kPaisLocal = 858;

// toInt() gives 0 for blank text and for text that is not a number; "0045" gives 45.
int entero(const QLineEdit* e)
{
    return e->text().trimmed().toInt();
}

}  // namespace

TfrmDuaCons::TfrmDuaCons(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDuaCons"));
    setWindowTitle(QStringLiteral("Dua Consolidado"));
    dua = nueva_edicion(this, "dua", 6, false);
    solo_digitos(dua, 6);
    dua->setAlignment(Qt::AlignRight);
    ano = nueva_edicion(this, "ano", 4, false);
    solo_digitos(ano, 4);
    ano->setAlignment(Qt::AlignRight);
    aduanas = nuevo_combo(this, "aduanas");
    precintos = nueva_lista(this, "precintos", {QStringLiteral("Tipo"), QStringLiteral("Numero")});
    PopupMenu1 = menu_de_lista(precintos, "PopupMenu1");
    Agregar1 = item_menu(PopupMenu1, "Agregar1", QStringLiteral("Agregar"));
    Eliminar1 = item_menu(PopupMenu1, "Eliminar1", QStringLiteral("Eliminar"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Dua:"), dua);
    campos->addRow(QStringLiteral("Año:"), ano);
    campos->addRow(QStringLiteral("Aduana:"), aduanas);
    auto* grupo = new QGroupBox(QStringLiteral("Precintos"), this);
    auto* g = new QVBoxLayout(grupo);
    g->addWidget(precintos);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addWidget(grupo, 1);
    botones_aceptar_cancelar(this, OKBtn, CancelBtn, todo);
    resize(460, 380);

    connect(Agregar1, &QAction::triggered, this, [this] { Agregar1Click(); });
    connect(Eliminar1, &QAction::triggered, this, [this] { Eliminar1Click(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    teclas_lista(precintos, [this] { Agregar1Click(); }, {}, preguntando_al_eliminar(precintos, [this] { Eliminar1Click(); }));

    if (gl_aduanas)
        sin_errores([&] { lleno_combo(aduanas, [](ListaItems& l) { gl_aduanas->CargoCombo(l, kPaisLocal); }); });
    // Qt selects the first item when an empty combo is filled. Clearing that keeps an office from
    // being taken without a choice.
    aduanas->setCurrentIndex(-1);
    aviso = new AvisoCambios(this);
}

void TfrmDuaCons::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

void TfrmDuaCons::cargo_form()
{
    if (!d)
        return;
    // Zero is shown as blank and entero() reads blank as 0, so a missing number comes back
    // unchanged.
    dua->setText(d->dua ? QString::number(d->dua) : QString());
    ano->setText(d->ano ? QString::number(d->ano) : QString());
    elijo_codigo(aduanas, d->aduana);
    m_precintos = d->Precintos;
    muestro_precintos();
}

int TfrmDuaCons::numero_dua() const
{
    return entero(dua);
}

int TfrmDuaCons::ano_dua() const
{
    return entero(ano);
}

int TfrmDuaCons::aduana() const
{
    return doy_codigo_combo(aduanas);
}

void TfrmDuaCons::muestro_precintos()
{
    precintos->limpio();
    for (int i = 0; i < m_precintos.Count(); ++i) {
        const TPrecinto& p = *m_precintos.get_item(i);
        const QString tipo = gl_tipo_precinto ? gl_tipo_precinto->doy_nombre(p.tipo) : QString();
        precintos->agrego_fila({tipo, p.numero}, i, false);     // the row carries its position
    }
}

void TfrmDuaCons::Agregar1Click()
{
    TFrmPrecintoCons f(this);
    if (f.exec() != QDialog::Accepted)
        return;
    // add() returns the new seal inside m_precintos, filled in place here; the declaration itself
    // waits for OKBtnClick().
    TPrecinto& p = m_precintos.add();
    p.tipo = f.tipo();
    p.numero = f.numero->text();
    muestro_precintos();
    elijo_fila_nueva(precintos);
}

void TfrmDuaCons::Eliminar1Click()
{
    // Negative means that no row is chosen. Otherwise it is the seal's position, which stays right
    // because the list is redrawn after each addition or removal.
    const int i = fila_elegida(precintos);
    if (i < 0)
        return;
    m_precintos.elimino(i);
    muestro_precintos();
}

void TfrmDuaCons::OKBtnClick()
{
    // Opened from TfrmConsolidado::Modificar1Click(), d points into that editor's working copy and
    // the seals land there; from its Agregar1Click() they land in a local declaration.
    if (d)
        d->Precintos = m_precintos;
    accept();
}

}  // namespace dravolt
