/*
 * Lets the user choose a sending account, a destination, a company and a period, lists the
 * matching manifests and mails the vouchers of the checked ones. A change in any choice but the
 * account runs cargo_lista, which loads the destination into gl_destinos and uses its customs
 * office as a filter. The first list is read when the window is shown, not while it is built.
 * Sending passes the checked codes and the chosen names to envio_vouchers_por_correo, and the
 * window closes only if that reports success.
 */
#include "office/forms/frmenviarcorreo.h"

#include "base/errores.h"
#include "database/te_config.h"
#include "widgets/aviso_cambios.h"
#include "widgets/listviewex.h"
#include "reference/forms/utiles_formularios.h"
#include "parties/forms/maestros_programa.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_empresa.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "office/cliente_correo.h"
#include "office/envio_vouchers.h"
#include "office/forms/ajustes_smtp_programa.h"
#include "office/te_destinos.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dravolt {

namespace {

// Only the caption: cargo_lista recognises this choice by its position, so it has to remain the
// first item.
const QString kTodasLasEmpresas = QStringLiteral("-- Todas las Empresas");

}  // namespace

TfrmEnviarCorreo::TfrmEnviarCorreo(std::function<Maestros()> maestros, QWidget* parent)
    : QDialog(parent), m_maestros(std::move(maestros))
{
    setObjectName(QStringLiteral("frmEnviarCorreo"));
    setWindowTitle(QStringLiteral("Envio de Vouchers via mail"));

    auto* raiz = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    de = nuevo_combo(this, "de");
    para = nuevo_combo(this, "para");
    empresas = nuevo_combo(this, "empresas");
    fecha = nuevo_combo(this, "fecha");
    // The position is what the query receives, not the text: 0 is the last month, 1 six months, 2
    // a year and 3 no limit. Reordering these items would change the period that is read.
    fecha->addItems({QStringLiteral("Del Ultimo Mes"), QStringLiteral("De los Ultimos seis Meses"),
                     QStringLiteral("Del Ultimo Año"), QStringLiteral("Todos")});
    fecha->setCurrentIndex(0);
    campos->addRow(QStringLiteral("&De:"), de);
    campos->addRow(QStringLiteral("&Para:"), para);
    campos->addRow(QStringLiteral("&Empresa:"), empresas);
    campos->addRow(QStringLiteral("&Fecha:"), fecha);
    raiz->addLayout(campos);

    lsvLineas = new TListViewEx(this);
    lsvLineas->setObjectName(QStringLiteral("lsvLineas"));
    lsvLineas->setCheckboxes(true);
    lsvLineas->setRootIsDecorated(false);
    lsvLineas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvLineas->columnas({{QStringLiteral("Numero"), 140, 0}, {QStringLiteral("Empresa"), 280, 0},
                         {QStringLiteral("Dna"), 140, 0}});
    raiz->addWidget(lsvLineas, 1);

    BitBtn1 = new QPushButton(QStringLiteral("Enviar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitBtn1);
    botones->addWidget(BitBtn2);
    raiz->addLayout(botones);

    setTabOrder(de, para);
    setTabOrder(para, empresas);
    setTabOrder(empresas, fecha);
    setTabOrder(fecha, lsvLineas);
    setTabOrder(lsvLineas, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);

    // The three fills share one guard, so if one fails those after it are skipped and their combos
    // stay empty.
    sin_errores([&] {
        if (gl_origenes)
            lleno_combo(de, [](ListaItems& l) { gl_origenes->cargo_combo(l); });
        if (gl_destinos)
            lleno_combo(para, [](ListaItems& l) { gl_destinos->cargo_combo(l); });
        if (gl_empresa)
            lleno_combo(empresas, [](ListaItems& l) { gl_empresa->cargo_combo(l, 0); });
    });
    // Added after the fill and outside the guard, so the choice of every company is there even
    // when the companies could not be read.
    empresas->insertItem(0, kTodasLasEmpresas, 0);
    // Filling made a company current, and inserting above it keeps that one selected, so the first
    // item has to be chosen explicitly.
    empresas->setCurrentIndex(0);

    // Connected only after the combos are filled; otherwise filling them would already run the
    // query. The account is left out because it does not affect which manifests are listed.
    for (QComboBox* c : {para, fecha, empresas})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { cargo_lista(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 520);
    aviso = new AvisoCambios(this);
}

void TfrmEnviarCorreo::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

void TfrmEnviarCorreo::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // A window can be shown more than once, for instance after being minimised. The flag keeps a
    // later showing from reading the list again and losing the user's marks.
    if (!m_mostrado) {
        m_mostrado = true;
        if (para->currentIndex() >= 0)
            cargo_lista();
    }
}

void TfrmEnviarCorreo::cargo_lista()
{
    if (!gl_destinos || !gl_mic)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sin_errores([&] {
        // A name not found leaves the office of the destination loaded last (0: every office).
        gl_destinos->cargo(para->currentText());
        // Position 0 is the item for every company and gives 0, as does a combo with nothing
        // chosen. From position 1 on, the name is turned into its company code.
        const int empresa = gl_empresa && empresas->currentIndex() > 0 ? gl_empresa->doy_codigo(empresas->currentText())
                                                                       : 0;
        gl_mic->cargo_mics_para_enviar(maestros_del_programa(), gl_destinos->frontera, empresa, fecha->currentIndex(),
                                       *lsvLineas);
    });
    // The numbers whole, however long a hand-given or customs number is.
    for (int c : {0, 2})
        lsvLineas->ajusto_ancho_al_contenido(c);
    // Reached after a failed read too, because sin_errores does not let the failure out; the wait
    // cursor is therefore always taken off.
    QApplication::restoreOverrideCursor();
}

// Returns the codes kept with the rows, in list order, so the displayed number is not parsed. The
// check box belongs to column 0. With nothing checked the list is empty and is passed on like
// that.
QList<int> TfrmEnviarCorreo::marcados() const
{
    QList<int> r;
    for (int i = 0; i < lsvLineas->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lsvLineas->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            r << TListViewEx::codigo_de(item);
    }
    return r;
}

void TfrmEnviarCorreo::BitBtn1Click()
{
    // Made once and kept in the global for later sends. It receives the function itself and not
    // its result, so the settings can be read again for another message.
    if (!gl_mail_client)
        gl_mail_client = std::make_unique<TMailClient>(ajustes_smtp_programa);
    bool enviado = false;
    sin_errores([&] {
        // Built inside the guard, so a missing object stops the send before any mail work begins.
        // The master tables are asked for at this moment, not when the window was opened.
        const ContextoEnvioVouchers ctx{
            .cuentas = objeto_creado(gl_origenes, "gl_origenes"),
            .destinos_correo = objeto_creado(gl_destinos, "gl_destinos"),
            .comprobantes = objeto_creado(gl_voucher, "gl_voucher"),
            .objetos = ObjetosVoucher{.manifiesto = objeto_creado(gl_mic, "gl_mic"),
                                      .cartas_porte = objeto_creado(gl_crt, "gl_crt"),
                                      .maestros = m_maestros()},
        };
        enviado = envio_vouchers_por_correo(ctx, de->currentText(), para->currentText(), marcados(), *gl_mail_client);
    });
    // A failed or refused send leaves the window open with its choices and marks, ready for
    // another try.
    if (enviado)
        accept();
}

}  // namespace dravolt
