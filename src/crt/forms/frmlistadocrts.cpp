/*
 * Builds the window that lists CRT lines and the smaller one that lists the manifests of a chosen
 * CRT. Rows come from gl_crt in two ways: Button1Click validates the filters and queries with
 * them, while muestro_de_mic hides the filters and loads one manifest's lines. Both fill lvCrt,
 * which the pop-up action and the spreadsheet button then read. The pop-up action creates the
 * second window, fills its list from outside and runs it modally. When gl_crt is null nothing is
 * loaded and no message is given here.
 */
#include "crt/forms/frmlistadocrts.h"

#include "base/fechas.h"
#include "widgets/listviewex.h"
#include "widgets/planillacalculo_lista.h"
#include "reference/forms/utiles_formularios.h"
#include "parties/forms/utiles_partes.h"
#include "crt/forms/utiles_consolidado.h"
#include "crt/forms/utiles_crt.h"
#include "crt/te_crt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace dravolt {

namespace {

// A complete date of the calendar typed in the mask; the zero date when it is not one.
QDate fecha_escrita(const QLineEdit* e)
{
    // An unreadable mask is turned into the zero date, so callers must test es_fecha_cero before
    // comparing or formatting the result.
    const auto f = leo_fecha_mascara(e);
    return f ? *f : fecha_cero();
}

}  // namespace

TfrmListadoCrts::TfrmListadoCrts(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListadoCrts"));
    setWindowTitle(QStringLiteral("Listado de Conocimientos"));
    auto* todo = new QVBoxLayout(this);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* filtros = new QHBoxLayout(Panel1);
    empresas = nuevo_combo(Panel1, "empresas");
    empresas->setMinimumContentsLength(20);
    mskDesde = nueva_edicion(Panel1, "mskDesde", 10, false);
    mascara_fecha(mskDesde);
    mskHasta = nueva_edicion(Panel1, "mskHasta", 10, false);
    mascara_fecha(mskHasta);
    txtNumero = nueva_edicion(Panel1, "txtNumero", 240, true);
    con_saldo = new QCheckBox(QStringLiteral("Con Saldo"), Panel1);
    con_saldo->setObjectName(QStringLiteral("con_saldo"));
    con_saldo->setChecked(true);
    Button1 = new QPushButton(QStringLiteral("Buscar"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    filtros->addWidget(new QLabel(QStringLiteral("Empresa:"), Panel1));
    filtros->addWidget(empresas, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Desde:"), Panel1));
    filtros->addWidget(mskDesde);
    filtros->addWidget(new QLabel(QStringLiteral("Hasta:"), Panel1));
    filtros->addWidget(mskHasta);
    filtros->addWidget(new QLabel(QStringLiteral("Numero"), Panel1));
    filtros->addWidget(txtNumero);
    filtros->addWidget(con_saldo);
    filtros->addWidget(Button1);
    todo->addWidget(Panel1);

    lvCrt = nueva_lista(this, "lvCrt",
                        {QStringLiteral("Numero"), QStringLiteral("Linea"), QStringLiteral("Mics afectados"),
                         QStringLiteral("Empresa"), QStringLiteral("Pais Embarque"), QStringLiteral("Remitente"),
                         QStringLiteral("Pais Destino"), QStringLiteral("Ciudad Destino"), QStringLiteral("Destinatario"),
                         QStringLiteral("Consignatario"), QStringLiteral("Flete"), QStringLiteral("Lugar Pago Flete"),
                         QStringLiteral("Descripcion"), QStringLiteral("Bulto"), QStringLiteral("Cantidad de Bultos"),
                         QStringLiteral("Peso Bruto"), QStringLiteral("Valor"), QStringLiteral("Moneda")});
    lvCrt->setSorted(true);
    // These are zero-based positions in the title list above: Linea, Flete, Cantidad de Bultos,
    // Peso Bruto and Valor. Adding or moving a title means renumbering them.
    for (int c : {1, 10, 14, 15, 16})
        lvCrt->setTagColumna(c, 1);
    PopupMenu1 = menu_de_lista(lvCrt, "PopupMenu1");
    VerMicsafectados1 = item_menu(PopupMenu1, "VerMicsafectados1", QStringLiteral("Ver Mics afectados"));
    todo->addWidget(lvCrt, 1);
    Button2 = new QPushButton(QStringLiteral("Planilla"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    auto* pie = new QHBoxLayout;
    pie->addWidget(Button2);
    pie->addStretch();
    todo->addLayout(pie);
    resize(1100, 600);
    // Enter in a filter field runs the search. Both buttons have autoDefault off, so that moving
    // the focus to Button2 does not make it the default instead.
    Button1->setDefault(true);

    // Each call places its second widget right after its first, so the pairs must stay chained in
    // this order.
    setTabOrder(empresas, mskDesde);
    setTabOrder(mskDesde, mskHasta);
    setTabOrder(mskHasta, txtNumero);
    setTabOrder(txtNumero, con_saldo);
    setTabOrder(con_saldo, Button1);
    setTabOrder(Button1, lvCrt);
    setTabOrder(lvCrt, Button2);

    connect(Button1, &QPushButton::clicked, this, [this] { sin_errores([this] { Button1Click(); }); });
    // Not wrapped in sin_errores like its neighbours, because Button2Click wraps only the transfer
    // itself and has to enable its button again afterwards.
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(VerMicsafectados1, &QAction::triggered, this, [this] { sin_errores([this] { VerMicsafectados1Click(); }); });

    // The day is read once, so both fields start from the same date: the range opens thirty days
    // back and ends today.
    const QDate hoy = QDate::currentDate();
    muestro_fecha_mascara(mskDesde, hoy.addDays(-30));
    muestro_fecha_mascara(mskHasta, hoy);
    lleno_empresas(empresas);
}

void TfrmListadoCrts::muestro_de_mic(int codMic)
{
    // The filters are children of Panel1 and vanish with it. The list, its pop-up and the
    // spreadsheet button lie outside the panel and go on working with the loaded rows.
    Panel1->hide();
    if (gl_crt)
        sin_errores([&] {
            CursorEspera espera;
            gl_crt->cargo_lv_crts_de_mic(*lvCrt, codMic);
            lvCrt->ajusto_columnas_a_lo_visible();
        });
}

void TfrmListadoCrts::Button1Click()
{
    // Each date is checked for being readable before the two are compared; a refusal returns
    // before the query, so the rows of the last search stay in the list. Equal dates pass, which
    // allows a search of a single day.
    const QDate desde = fecha_escrita(mskDesde);
    if (es_fecha_cero(desde))
        return void(rechazo(mskDesde, QStringLiteral("Fecha desde invalida")));
    const QDate hasta = fecha_escrita(mskHasta);
    if (es_fecha_cero(hasta))
        return void(rechazo(mskHasta, QStringLiteral("Fecha hasta invalida")));
    if (hasta < desde)
        return void(rechazo(mskDesde, QStringLiteral("fecha desde no puede ser mayor que fecha hasta.")));
    if (!gl_crt)
        return;
    CursorEspera espera;
    // With no company selected the query receives code 0; otherwise it gets the code stored as the
    // item's data, not its position in the combo.
    const int emp = empresas->currentIndex() < 0 ? 0 : empresas->currentData().toInt();
    // The dates travel as eight digits without separators, year first, so the fifth of March ends
    // in 0305. The number is trimmed, and a blank field is passed as an empty string.
    gl_crt->cargo_crts_listado_completo(emp, desde.toString(QStringLiteral("yyyyMMdd")),
                                        hasta.toString(QStringLiteral("yyyyMMdd")), *lvCrt, con_saldo->isChecked(),
                                        txtNumero->text().trimmed());
    lvCrt->ajusto_columnas_a_lo_visible();
}

void TfrmListadoCrts::Button2Click()
{
    if (lvCrt->topLevelItemCount() == 0)
        return void(rechazo(empresas, QStringLiteral("No hay elementos en la lista")));
    // The button stays disabled during the transfer, so a second click cannot start another one.
    // Enabling it again stands outside the wrapped call.
    Button2->setEnabled(false);
    sin_errores([this] { muestro_listview_en_planilla(lvCrt); });
    Button2->setEnabled(true);
}

void TfrmListadoCrts::VerMicsafectados1Click()
{
    // In Qt the current row and the selected row are separate things: a row can be current without
    // being selected, so both are required before it counts as chosen.
    const QTreeWidgetItem* fila = lvCrt->currentItem();
    if (!fila || !fila->isSelected() || !gl_crt)
        return;
    TfrmAfectacionesManifiestos f(this);
    {
        // The block ends the CursorEspera object before exec() opens the window and waits for the
        // user.
        CursorEspera espera;
        // The manifests are looked up by the code kept with the row; the visible number in column
        // 0 serves only for the title below.
        gl_crt->cargo_lv_mics_asociados_crt(*f.lvMics, TListViewEx::codigo_de(fila));
        f.lvMics->ajusto_columnas_a_lo_visible();
    }
    f.setWindowTitle(QStringLiteral("Listado de manifiestos afectados con el crt: ") + fila->text(0));
    f.exec();
}

TfrmAfectacionesManifiestos::TfrmAfectacionesManifiestos(QWidget* parent) : QDialog(parent)
{
    // The list starts empty here; whoever opens the window fills lvMics before running it.
    setObjectName(QStringLiteral("frmAfectacionesManifiestos"));
    setWindowTitle(QStringLiteral("Listado de afectaciones a manifiestos"));
    auto* todo = new QVBoxLayout(this);
    lvMics = nueva_lista(this, "lvMics",
                         {QStringLiteral("Manifiesto"), QStringLiteral("Linea crt"), QStringLiteral("Empresa"),
                          QStringLiteral("Valor"), QStringLiteral("Cantidad de Bultos"), QStringLiteral("Flete"),
                          QStringLiteral("Peso Bruto"), QStringLiteral("Seguro")});
    // Every column except Manifiesto (0) and Empresa (2) is tagged. The positions follow the title
    // list above.
    for (int c : {1, 3, 4, 5, 6, 7})
        lvMics->setTagColumna(c, 1);
    todo->addWidget(lvMics, 1);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    Button2 = new QPushButton(QStringLiteral("Planilla"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    auto* pie = new QHBoxLayout;
    pie->addWidget(Button2);
    pie->addStretch();
    pie->addWidget(btnCancelar);
    todo->addLayout(pie);
    // Enter closes the window. Nothing is edited here and the opener ignores the result of exec(),
    // so rejecting is the ordinary way out.
    btnCancelar->setDefault(true);
    resize(800, 420);
    setTabOrder(lvMics, Button2);
    setTabOrder(Button2, btnCancelar);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TfrmAfectacionesManifiestos::Button2Click()
{
    if (lvMics->topLevelItemCount() == 0)
        return void(muestro_mensaje_error(QStringLiteral("No hay elementos en la lista")));
    Button2->setEnabled(false);
    // An empty title row and no header lines, in the spreadsheet program of the settings.
    sin_errores([this] { muestro_listview_en_planilla_con_titulo(lvMics, nullptr, QString(), -1); });
    Button2->setEnabled(true);
}

}  // namespace dravolt
