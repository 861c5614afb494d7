/*
 * Builds three search windows over the manifest data and runs their queries. In each, the
 * constructor creates the widgets, sets the tab order, connects the signals and fills the combos,
 * and the list stays empty until "Buscar" is pressed. A search checks its filters first, then
 * hands the list widget to a query of the shared `gl_mic` object, which fills it, and finally fits
 * the columns to the rows. The two searches by period share `reviso_periodo` and pass their dates
 * on as yyyyMMdd text. The spreadsheet buttons work on the rows already in the list and query
 * nothing again.
 */
#include "mic/forms/frmlistadomics.h"

#include "widgets/items_combo.h"
#include "widgets/listviewex.h"
#include "widgets/planillacalculo_lista.h"
#include "reference/forms/utiles_formularios.h"
#include "parties/forms/maestros_programa.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_camiones.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"
#include "crt/forms/frmlistadocrts.h"
#include "crt/forms/utiles_consolidado.h"
#include "crt/forms/utiles_crt.h"
#include "mic/te_mic.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace dravolt {

namespace {

// Slashes and blanks do not count as typing, so an untouched mask is empty here. A date typed in
// part, such as "12/  /", leaves "12" and goes on to the calendar check, which gives the more
// fitting message.
bool sin_fecha(const QLineEdit* e)
{
    return texto_mascara(e).remove(QLatin1Char('/')).trimmed().isEmpty();
}

// Year first and zero-padded, 5 March 2024 becomes "20240305", so comparing two such texts gives
// the same order as comparing the dates.
QString yyyymmdd(const QDate& d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

void periodo_inicial(QLineEdit* desde, QLineEdit* hasta)
{
    // Today is read once, so both ends are counted from the same day even if midnight passes in
    // between. On 31 March the period starts as 1 March to 31 March.
    const QDate hoy = QDate::currentDate();
    muestro_fecha_mascara(desde, hoy.addDays(-30));
    muestro_fecha_mascara(hasta, hoy);
}

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    // Inside a dialog Qt makes push buttons auto-default, and Enter could then press whichever has
    // the focus. With that off, Enter belongs to the button a form marks with `setDefault`, its
    // "Buscar".
    b->setAutoDefault(false);
    return b;
}

// A list sent to the spreadsheet, the button disabled meanwhile; an empty list is refused.
void a_planilla(QPushButton* b, TListViewEx* lista)
{
    // The refusal comes before the button is disabled, so this early return leaves it usable.
    if (lista->topLevelItemCount() == 0)
        return muestro_mensaje_error(QStringLiteral("No hay elementos en la lista"));
    // The export runs inside `sin_errores`, and the button is enabled again only after that call
    // returns. Anything added between these lines must not return early, or the button would stay
    // disabled.
    b->setEnabled(false);
    sin_errores([lista] { muestro_listview_en_planilla(lista); });
    b->setEnabled(true);
}

// A sorted combo filled through the core's item interface, nothing chosen.
void lleno_ordenado(QComboBox* c, const std::function<void(ListaItems&)>& cargo)
{
    sin_errores([&] { lleno_combo(c, cargo); });
    ordeno_combo(c);
    // Qt selects the first item added to an empty combo, so the choice is cleared last, after
    // filling and sorting. Otherwise a search would filter by an entry nobody picked.
    c->setCurrentIndex(-1);
}

}  // namespace

// The two results are written only once every check has passed, so on failure the caller's dates
// keep their earlier values. Callers must test the returned value before using them.
bool reviso_periodo(QLineEdit* mskDesde, QLineEdit* mskHasta, QDate& desde, QDate& hasta)
{
    if (sin_fecha(mskDesde))
        return rechazo(mskDesde, QStringLiteral("Debe especificar fecha de inicio."));
    if (sin_fecha(mskHasta))
        return rechazo(mskHasta, QStringLiteral("Debe especificar fecha de fin."));
    // The reader may give no date at all or an invalid one. Both are refused here, before `*d` is
    // read in the comparison further down.
    const auto d = leo_fecha_mascara(mskDesde);
    if (!d || !d->isValid())
        return rechazo(mskDesde, QStringLiteral("fecha desde incorrecta."));
    const auto h = leo_fecha_mascara(mskHasta);
    if (!h || !h->isValid())
        return rechazo(mskHasta, QStringLiteral("fecha hasta incorrecta."));
    // Equal dates pass, which makes a period of a single day possible: 10/03 to 10/03 is accepted,
    // 10/03 to 09/03 is refused with the focus on the start date.
    if (*h < *d)
        return rechazo(mskDesde, QStringLiteral("fecha desde no puede ser mayor que fecha hasta."));
    desde = *d;
    hasta = *h;
    return true;
}

// ---- "Listado de Manifiestos" ----

TfrmListadoMics::TfrmListadoMics(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListadoMics"));
    setWindowTitle(QStringLiteral("Listado de Manifiestos"));
    auto* todo = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;
    empresas = nuevo_combo(this, "empresas");
    empresas->setMinimumContentsLength(20);
    filtro = nuevo_combo(this, "filtro");
    filtro->addItems({QStringLiteral("Nuevos"), QStringLiteral("Numerados"), QStringLiteral("Enviados a DNA"),
                      QStringLiteral("Con Errores"), QStringLiteral("Encolados a DNA"), QStringLiteral("Numerados Modificados"),
                      QStringLiteral("Todos los Manifiestos")});
    filtro->setCurrentIndex(6);
    mskDesde = nueva_edicion(this, "mskDesde", 10, false);
    mascara_fecha(mskDesde);
    mskHasta = nueva_edicion(this, "mskHasta", 10, false);
    mascara_fecha(mskHasta);
    txtNumero = nueva_edicion(this, "txtNumero", 240, true);
    Button1 = boton(this, "Button1", QStringLiteral("Buscar"));
    Button1->setDefault(true);
    filtros->addWidget(new QLabel(QStringLiteral("Empresa:"), this));
    filtros->addWidget(empresas, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Estado:"), this));
    filtros->addWidget(filtro);
    filtros->addWidget(new QLabel(QStringLiteral("Desde:"), this));
    filtros->addWidget(mskDesde);
    filtros->addWidget(new QLabel(QStringLiteral("Hasta:"), this));
    filtros->addWidget(mskHasta);
    filtros->addWidget(new QLabel(QStringLiteral("Numero"), this));
    filtros->addWidget(txtNumero);
    filtros->addWidget(Button1);
    todo->addLayout(filtros);
    LVMics = nueva_lista(this, "LVMics",
                         {QStringLiteral("Numero"), QStringLiteral("DNA"), QStringLiteral("Cantidad de crts"), QStringLiteral("Empresa"),
                          QStringLiteral("Origen"), QStringLiteral("Partida"), QStringLiteral("Destino"), QStringLiteral("Lug. Destino"),
                          QStringLiteral("Tractor"), QStringLiteral("Semi"), QStringLiteral("Acoplado"), QStringLiteral("Chofer"),
                          QStringLiteral("Adu Ingreso"), QStringLiteral("Adu Egreso"), QStringLiteral("Ciudad Salida"),
                          QStringLiteral("Ciudad Entrega"), QStringLiteral("Aduana Entrada"), QStringLiteral("Lugar Operativo Entrada"),
                          QStringLiteral("Aduana Destino"), QStringLiteral("Lugar Operativo Destino"), QStringLiteral("Fecha Cruce")});
    LVMics->setSorted(true);
    // Columns count from 0, so 2 is "Cantidad de crts". The index has to move with the titles
    // above.
    LVMics->setTagColumna(2, 1);
    PopupMenu1 = menu_de_lista(LVMics, "PopupMenu1");
    VerCRTS1 = item_menu(PopupMenu1, "VerCRTS1", QStringLiteral("Ver CRTS"));
    todo->addWidget(LVMics, 1);
    Button2 = boton(this, "Button2", QStringLiteral("Planilla"));
    auto* pie = new QHBoxLayout;
    pie->addWidget(Button2);
    pie->addStretch();
    todo->addLayout(pie);
    resize(1200, 600);

    // `setTabOrder` links one pair at a time, so the calls form a chain in which each starts from
    // the widget the previous one placed. A new field has to be inserted in both neighbouring
    // calls.
    setTabOrder(empresas, filtro);
    setTabOrder(filtro, mskDesde);
    setTabOrder(mskDesde, mskHasta);
    setTabOrder(mskHasta, txtNumero);
    setTabOrder(txtNumero, Button1);
    setTabOrder(Button1, LVMics);
    setTabOrder(LVMics, Button2);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(VerCRTS1, &QAction::triggered, this, [this] { VerCRTS1Click(); });
    // Activating a row, for instance with Enter, does the same as the "Ver CRTS" menu item.
    connect(LVMics, &QTreeWidget::itemActivated, this, [this] { VerCRTS1Click(); });

    periodo_inicial(mskDesde, mskHasta);
    lleno_empresas(empresas);
}

void TfrmListadoMics::Button1Click()
{
    // The period is checked first, so a wrong date is reported even when there is no `gl_mic`. In
    // either case the method leaves and the list keeps the rows of the previous search.
    QDate desde, hasta;
    if (!reviso_periodo(mskDesde, mskHasta, desde, hasta) || !gl_mic)
        return;
    // A local object, alive until the method ends, so it spans both the query and the fitting of
    // the columns.
    CursorEspera espera;
    sin_errores([&] {
        // A combo with nothing chosen has index -1, which is sent as 6, all manifests. The other
        // indexes go as they are: "Numerados" sends 1.
        gl_mic->cargo_mics_listado_completo(maestros_del_programa(), codigo_elegido(empresas),
                                            filtro->currentIndex() < 0 ? 6 : filtro->currentIndex(), yyyymmdd(desde),
                                            yyyymmdd(hasta), *LVMics, txtNumero->text().trimmed());
    });
    LVMics->ajusto_columnas_a_lo_visible();
}

void TfrmListadoMics::Button2Click()
{
    a_planilla(Button2, LVMics);
}

void TfrmListadoMics::VerCRTS1Click()
{
    // A code of 0 or less means there is no manifest to show, so no window opens.
    const int cod = fila_elegida(LVMics);
    if (cod <= 0)
        return;
    TfrmListadoCrts f(this);
    // The lines are loaded before `exec`, which does not return until the window is closed. The
    // window lives on the stack and is gone when this method ends.
    f.muestro_de_mic(cod);
    f.exec();
}

// ---- "Mercaderia por tractor - semi" ----

TfrmListadoMercaderiaPorTractor::TfrmListadoMercaderiaPorTractor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListadoMercaderiaPorTractor"));
    setWindowTitle(QStringLiteral("Mercaderia por tractor - semi"));
    auto* todo = new QVBoxLayout(this);
    auto* filtros = new QGridLayout;
    cboEmpresas = nuevo_combo(this, "cboEmpresas");
    cboTractor = nuevo_combo(this, "cboTractor");
    cboSemi = nuevo_combo(this, "cboSemi");
    cboTipos = nuevo_combo(this, "cboTipos");
    btnBuscar = boton(this, "btnBuscar", QStringLiteral("Buscar"));
    btnBuscar->setDefault(true);
    filtros->addWidget(new QLabel(QStringLiteral("Empresa"), this), 0, 0);
    filtros->addWidget(cboEmpresas, 1, 0);
    filtros->addWidget(new QLabel(QStringLiteral("Trator"), this), 0, 1);
    filtros->addWidget(cboTractor, 1, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Semi"), this), 0, 2);
    filtros->addWidget(cboSemi, 1, 2);
    filtros->addWidget(new QLabel(QStringLiteral("Tipo"), this), 0, 3);
    filtros->addWidget(cboTipos, 1, 3);
    filtros->addWidget(btnBuscar, 1, 4);
    // Spare width is shared 2:1:1:1, so the company combo gets two fifths and the others one fifth
    // each. The button's column has no stretch and takes no share.
    filtros->setColumnStretch(0, 2);
    filtros->setColumnStretch(1, 1);
    filtros->setColumnStretch(2, 1);
    filtros->setColumnStretch(3, 1);
    todo->addLayout(filtros);
    lista = nueva_lista(this, "lista",
                        {QStringLiteral("Tractor"), QStringLiteral("Semi"), QStringLiteral("Numero"), QStringLiteral("DNA"),
                         QStringLiteral("Tipo"), QStringLiteral("Empresa"), QStringLiteral("Crt"), QStringLiteral("Linea"),
                         QStringLiteral("Mercaderia")});
    // Column 7, counted from 0, is "Linea".
    lista->setTagColumna(7, 1);
    todo->addWidget(lista, 1);
    btnExcel = boton(this, "btnExcel", QStringLiteral("Excel"));
    btnVistaPrevia = boton(this, "btnVistaPrevia", QStringLiteral("Vista previa"));
    btnVistaPrevia->hide();
    btnCancelar = boton(this, "btnCancelar", QStringLiteral("Cancelar"));
    auto* pie = new QHBoxLayout;
    pie->addWidget(btnExcel);
    pie->addWidget(btnVistaPrevia);
    pie->addStretch();
    pie->addWidget(btnCancelar);
    todo->addLayout(pie);
    resize(1100, 600);
    // The flag is added to the current state so that other window flags survive. The size set just
    // before is the one the window returns to when it is no longer maximized.
    setWindowState(windowState() | Qt::WindowMaximized);

    setTabOrder(cboEmpresas, cboTractor);
    setTabOrder(cboTractor, cboSemi);
    setTabOrder(cboSemi, cboTipos);
    setTabOrder(cboTipos, btnBuscar);
    setTabOrder(btnBuscar, lista);
    setTabOrder(lista, btnExcel);
    setTabOrder(btnExcel, btnCancelar);

    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
    connect(btnExcel, &QPushButton::clicked, this, [this] { btnExcelClick(); });
    connect(btnVistaPrevia, &QPushButton::clicked, this, [this] { btnVistaPreviaClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    lleno_empresas(cboEmpresas);
    // Without the truck or trailer object its combo stays empty and the form still opens.
    if (gl_camiones)
        lleno_ordenado(cboTractor, [](ListaItems& l) { gl_camiones->cargo_combo(l); });
    if (gl_semis)
        lleno_ordenado(cboSemi, [](ListaItems& l) { gl_semis->cargo_combo(l); });
    // Each type carries its code, 0 to 2, as item data because sorting changes the positions. The
    // search must therefore read the data and not the index.
    for (int t = 0; t < 3; ++t)
        cboTipos->addItem(doy_tipo_mic(t), t);
    // The blank entry lets the user go back to no type after picking one. It carries -1, the same
    // value the search uses when nothing is chosen.
    cboTipos->addItem(QStringLiteral(" "), -1);
    ordeno_combo(cboTipos);
    cboTipos->setCurrentIndex(-1);
}

void TfrmListadoMercaderiaPorTractor::btnBuscarClick()
{
    // Nothing chosen and the blank entry both give -1; a named type gives its stored code, so the
    // entry holding 2 sends 2 wherever sorting put it.
    const int tipo = cboTipos->currentIndex() >= 0 && !cboTipos->currentText().trimmed().isEmpty()
                         ? cboTipos->currentData().toInt()
                         : -1;
    const int camion = codigo_elegido(cboTractor);
    const int semi = codigo_elegido(cboSemi);
    // One of the two is enough: truck 12 with no trailer goes on, neither is refused with the
    // focus on the truck. Company and type are optional.
    if (camion <= 0 && semi <= 0)
        return void(rechazo(cboTractor, QStringLiteral("Falta tractor y/o semi")));
    if (!gl_mic)
        return;
    CursorEspera espera;
    sin_errores([&] {
        gl_mic->cargo_lv_mercaderias_por_camion(maestros_del_programa(), *lista, codigo_elegido(cboEmpresas), camion, semi,
                                                tipo);
    });
    lista->ajusto_columnas_a_lo_visible();
}

void TfrmListadoMercaderiaPorTractor::btnExcelClick()
{
    exporto_lista(false);
}

void TfrmListadoMercaderiaPorTractor::btnVistaPreviaClick()
{
    exporto_lista(true);
}

void TfrmListadoMercaderiaPorTractor::exporto_lista(bool vista_previa)
{
    if (vista_previa)
        return;
    a_planilla(btnExcel, lista);
}

// ---- "Listado de Mic's - Crt's" ----

TfrmListadoMICCRT::TfrmListadoMICCRT(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListadoMICCRT"));
    setWindowTitle(QStringLiteral("Listado de Mic's - Crt's"));
    auto* todo = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;
    empresas = nuevo_combo(this, "empresas");
    empresas->setMinimumContentsLength(20);
    mskDesde = nueva_edicion(this, "mskDesde", 10, false);
    mascara_fecha(mskDesde);
    mskHasta = nueva_edicion(this, "mskHasta", 10, false);
    mascara_fecha(mskHasta);
    Button1 = boton(this, "Button1", QStringLiteral("Buscar"));
    Button1->setDefault(true);
    filtros->addWidget(new QLabel(QStringLiteral("Propietario:"), this));
    filtros->addWidget(empresas, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Desde:"), this));
    filtros->addWidget(mskDesde);
    filtros->addWidget(new QLabel(QStringLiteral("Hasta:"), this));
    filtros->addWidget(mskHasta);
    filtros->addWidget(Button1);
    todo->addLayout(filtros);
    listaCRT = nueva_lista(this, "listaCRT",
                           {QStringLiteral("Matricula"), QStringLiteral("Fecha"), QStringLiteral("MIC"), QStringLiteral("CRT"),
                            QStringLiteral("Linea"), QStringLiteral("Kilos"), QStringLiteral("Bultos")});
    // Columns 4, 5 and 6 are "Linea", "Kilos" and "Bultos", which get the same tag as the line and
    // count columns of the other two lists.
    for (int c : {4, 5, 6})
        listaCRT->setTagColumna(c, 1);
    todo->addWidget(listaCRT, 1);
    resize(900, 560);

    setTabOrder(empresas, mskDesde);
    setTabOrder(mskDesde, mskHasta);
    setTabOrder(mskHasta, Button1);
    setTabOrder(Button1, listaCRT);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    periodo_inicial(mskDesde, mskHasta);
    // Despite its name, this combo holds vehicle owners, not companies. Its codes must come from
    // `gl_propietarios`, since the search passes them on as the owner to look for.
    if (gl_propietarios)
        lleno_ordenado(empresas, [](ListaItems& l) { gl_propietarios->cargo_combo(l); });
}

void TfrmListadoMICCRT::Button1Click()
{
    // As in the manifest listing, a refused period or a missing `gl_mic` leaves the earlier rows
    // in place.
    QDate desde, hasta;
    if (!reviso_periodo(mskDesde, mskHasta, desde, hasta) || !gl_mic)
        return;
    CursorEspera espera;
    // No owner is demanded here: with none chosen, whatever `codigo_elegido` gives for an empty
    // choice goes to the query.
    sin_errores([&] { gl_mic->cargoListaMICListado(*listaCRT, codigo_elegido(empresas), yyyymmdd(desde), yyyymmdd(hasta)); });
    listaCRT->ajusto_columnas_a_lo_visible();
}

}  // namespace dravolt
