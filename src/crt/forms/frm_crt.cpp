// The editor's construction, its load from gl_crt and the original PDF. Each page's commands are
// in the frm_crt_*.cpp beside this.
#include "crt/forms/frm_crt.h"

#include "base/fechas.h"
#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "widgets/items_combo.h"
#include "widgets/listviewex.h"
#include "widgets/numeros_formulario.h"
#include "widgets/paginas_marco.h"
#include "widgets/teclado_formularios.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_prorrateos.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_empresa.h"
#include "crt/forms/frm_crt_comun.h"
#include "crt/forms/utiles_consolidado.h"
#include "crt/forms/utiles_crt.h"
#include "crt/manifiestos_del_crt.h"
#include "crt/te_crt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace dravolt {

namespace editor_crt {

// The code kept in the selected item's data. No selection answers 0, and so does an item without
// data, because toInt on an empty QVariant gives 0.
int codigo_de(const QComboBox* c)
{
    return c->currentIndex() < 0 ? 0 : c->currentData().toInt();
}

// Selects the item whose data is the code. Code 0 takes the top entry when its text is blank and
// is searched for like the others when it is not; a code that is not in the list leaves nothing
// selected, so codigo_de then reads 0.
void elijo(QComboBox* c, int codigo)
{
    // While the blocker lives the combo emits nothing, so whatever listens to its index does not
    // take a load for a choice of the user.
    const QSignalBlocker b(c);
    c->setCurrentIndex(codigo == 0 && c->count() > 0 && c->itemText(0).isEmpty() ? 0 : c->findData(codigo));
    if (codigo != 0 && c->findData(codigo) < 0)
        c->setCurrentIndex(-1);
}

}  // namespace editor_crt

using namespace editor_crt;

namespace {

// The names go through QLatin1String, so they have to be plain Latin-1 literals; ayuda is the
// tooltip, the only explanation a button marked "+" or "..." gives on screen.
QToolButton* boton(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda)
{
    auto* b = new QToolButton(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setText(texto);
    b->setToolTip(ayuda);
    b->setAutoRaise(true);
    return b;
}

QCheckBox* casilla(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda = QString())
{
    auto* c = new QCheckBox(texto, padre);
    c->setObjectName(QLatin1String(nombre));
    if (!ayuda.isEmpty())
        c->setToolTip(ayuda);
    return c;
}

// Right-aligned so that numbers shown with the same count of decimals line up under one another.
QLineEdit* edicion_numero(QWidget* padre, const char* nombre, const QString& ayuda = QString())
{
    auto* e = nueva_edicion(padre, nombre, 20, false);
    e->setAlignment(Qt::AlignRight);
    if (!ayuda.isEmpty())
        e->setToolTip(ayuda);
    return e;
}

// Adding the controls to the layout makes the new row widget their parent, which is why callers
// may pass labels created without one. estirado is the zero-based position of the control that
// takes the spare width: the 2 in the freight row, after the edit and the label, is the
// apportioning combo.
QWidget* en_fila(QWidget* padre, std::initializer_list<QWidget*> controles, int estirado = 0)
{
    auto* w = new QWidget(padre);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (QWidget* c : controles)
        h->addWidget(c, i++ == estirado ? 1 : 0);
    return w;
}

// A page that scrolls rather than clips on a small screen. Given its content while still empty,
// so that the page's size is worked out once, when the form is shown, not also as it is built.
QWidget* pagina_con_desplazamiento(QWidget* contenido)
{
    auto* s = new QScrollArea;
    // The content follows the size of the area; without this it would keep a size of its own,
    // although its layout and controls are added only after setWidget.
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    s->setWidget(contenido);
    return s;
}

// A handler of the editor run with the program's error handling.
auto paso(TFrm_Crt* f, void (TFrm_Crt::*metodo)())
{
    // The slot returned takes no arguments, which Qt accepts for signals that carry some, such as
    // activated(int). It holds the bare editor pointer, so it is meant for connections whose
    // context object is the editor itself: those end when the editor is destroyed.
    return [f, metodo] { sin_errores([f, metodo] { (f->*metodo)(); }); };
}

}  // namespace


// The order of the steps matters: the controls are built, m_inicial records them, and only then
// does FormCreate fill the lists and set the state of a new CRT. reinicio repeats the second half,
// starting from the recorded controls.
TFrm_Crt::TFrm_Crt(QWidget* parent) : QDialog(parent), d(std::make_unique<Datos>(m_inicial))
{
    setObjectName(QStringLiteral("Frm_Crt"));
    setWindowTitle(QStringLiteral("CRT"));
    creo_controles();
    // Taken before FormCreate puts anything in the lists, so what restauro brings back is the form
    // as built. A control created after this line would not be part of the record.
    m_inicial.guardo(*this);
    sin_errores([this] { FormCreate(); });
    aviso = new AvisoCambios(this);
}

void TFrm_Crt::reinicio()
{
    // The controls as they were made: what a CRT showed, hid, enabled, coloured, typed or listed
    // goes; then the editor's own state as the constructor leaves it.
    cargando = true;
    m_inicial.restauro();
    // Clears the answer left by the previous showing; 0 is the value of QDialog::Rejected.
    setResult(0);
    sin_errores([this] { FormCreate(); });
    aviso->olvido();
    paginas->setCurrentIndex(0);
    numero->setFocus();
}

// One editor is kept for the whole program. The QPointer becomes null by itself when that editor
// is destroyed, so a later call does not meet a dangling pointer. The answer may be null, a case
// that para covers.
TFrm_Crt* TFrm_Crt::guardado(QWidget* padre)
{
    static QPointer<TFrm_Crt> kept;
    return editor_guardado(padre, kept);
}

// Hands out the kept editor, or else builds one that belongs to propio. The caller has to keep
// propio alive for as long as it uses the reference, and let it go before padre, which is also the
// Qt parent of the new editor and would delete it too.
TFrm_Crt& TFrm_Crt::para(QWidget* padre, std::unique_ptr<TFrm_Crt>& propio)
{
    if (TFrm_Crt* f = guardado(padre))
        return *f;
    propio = std::make_unique<TFrm_Crt>(padre);
    return *propio;
}

// QDialog brings both Escape and the closing of the window here, so puedo_cerrar can hold back
// either of them; when it answers false the editor simply stays open.
void TFrm_Crt::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

// Defined in this file, where Datos is a complete type, because the unique_ptr that holds it needs
// that to delete it.
TFrm_Crt::~TFrm_Crt() = default;

// A reference to the editor's own vector, not to the lines inside gl_crt. FormCreate and
// Cargo_Form replace its content, so iterators or references to single lines do not survive a
// reload.
const std::vector<crt_lin>& TFrm_Crt::lineas() const
{
    return d->lineas;
}

// Builds everything first and connects afterwards: the tab order and the connections use the
// member pointers that the creo_ methods assign. The pages are added in the order of their
// indices, 0 for the general data and 1 for the additional data, and Cargo_Form relies on that 1.
void TFrm_Crt::creo_controles()
{
    auto* principal = new QVBoxLayout(this);
    creo_cabeza(principal);

    paginas = new PaginasMarcoGuardado(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    principal->addWidget(paginas, 1);
    creo_datos_generales();
    creo_datos_adicionales();

    // ---- Foot ----
    botones_aceptar_cancelar(this, ok, BitBtn2, principal);
    ok->setObjectName(QStringLiteral("ok"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    resize(900, 680);

    // From here on each control must exist, since ordeno_tab and the conecto_ methods use the
    // pointers without testing them.
    ordeno_tab();
    conecto_cabeza_y_partes();
    conecto_desglose();
    conecto_lineas_y_paginas();
}

// Number, company and dangerous goods, above the pages.
void TFrm_Crt::creo_cabeza(QVBoxLayout* principal)
{
    numero = nueva_edicion(this, "numero", 25, true);
    empresa = nuevo_combo(this, "empresa");
    empresa->setMinimumContentsLength(25);
    peligro = casilla(this, "peligro", QStringLiteral("Mercaderia Peligrosa"));
    // A copy of the box's palette with one colour changed, so the rest of its look stays as the
    // style gives it.
    QPalette rojo = peligro->palette();
    rojo.setColor(QPalette::WindowText, Qt::red);
    peligro->setPalette(rojo);
    auto* cabeza = new QHBoxLayout;
    cabeza->addWidget(new QLabel(QStringLiteral("Nro de CRT:"), this));
    cabeza->addWidget(numero);
    cabeza->addWidget(new QLabel(QStringLiteral("Empresa:"), this));
    cabeza->addWidget(empresa, 1);
    cabeza->addWidget(peligro);
    principal->addLayout(cabeza);
}

// ---- Page "Datos Generales" ----

void TFrm_Crt::creo_datos_generales()
{
    // Created without a parent because setWidget, inside pagina_con_desplazamiento, makes the
    // scroll area its owner.
    datos_generales = new QWidget;
    datos_generales->setObjectName(QStringLiteral("datos_generales"));
    QWidget* pagina_generales = pagina_con_desplazamiento(datos_generales);
    auto* g = new QFormLayout(datos_generales);
    // The order of these calls is the order of the rows on the page, and ordeno_tab lists the
    // controls in that same order; moving a block here means moving it there too.
    creo_partes(g);
    creo_transito(g);
    creo_lista_lineas(g);
    creo_montos_y_pdf(g);
    paginas->addTab(pagina_generales, QStringLiteral("Datos Generales"));
}

// The countries and the parties, each party with its show-all box and its add and modify buttons.
void TFrm_Crt::creo_partes(QFormLayout* g)
{
    pais_embarque = nuevo_combo(datos_generales, "pais_embarque");
    g->addRow(QStringLiteral("Pais de Embarque:"), pais_embarque);
    remitente = nuevo_combo(datos_generales, "remitente");
    chkRemitente = casilla(datos_generales, "chkRemitente", QString(), QStringLiteral("Mostrar todos los remitentes"));
    SpeedButton1 = boton(datos_generales, "SpeedButton1", QStringLiteral("+"), QStringLiteral("Agregar Cliente"));
    SpeedButton8 = boton(datos_generales, "SpeedButton8", QStringLiteral("..."), QStringLiteral("Modificar Cliente"));
    g->addRow(QStringLiteral("Remitente:"), en_fila(datos_generales, {remitente, chkRemitente, SpeedButton1, SpeedButton8}));
    pais_destino = nuevo_combo(datos_generales, "pais_destino");
    g->addRow(QStringLiteral("Pais de Destino:"), pais_destino);
    destinatario = nuevo_combo(datos_generales, "destinatario");
    chkDestinatario = casilla(datos_generales, "chkDestinatario", QString(), QStringLiteral("Mostrar todos los destinatarios"));
    SpeedButton7 = boton(datos_generales, "SpeedButton7", QStringLiteral("+"), QStringLiteral("Agregar Cliente"));
    SpeedButton9 = boton(datos_generales, "SpeedButton9", QStringLiteral("..."), QStringLiteral("Modificar Cliente"));
    g->addRow(QStringLiteral("Destinatario:"),
              en_fila(datos_generales, {destinatario, chkDestinatario, SpeedButton7, SpeedButton9}));
    destino = nuevo_combo(datos_generales, "destino");
    nuevo_destino = boton(datos_generales, "nuevo_destino", QStringLiteral("+"), QStringLiteral("Agregar Ciudad de Destino"));
    g->addRow(QStringLiteral("Ciudad de Destino:"), en_fila(datos_generales, {destino, nuevo_destino}));
    consignatario = nuevo_combo(datos_generales, "consignatario");
    chkConsignatario = casilla(datos_generales, "chkConsignatario", QString(), QStringLiteral("Mostrar todos los consignatarios"));
    SpeedButtonaltaconsig = boton(datos_generales, "SpeedButtonaltaconsig", QStringLiteral("+"), QStringLiteral("Agregar Cliente"));
    SpeedButton6 = boton(datos_generales, "SpeedButton6", QStringLiteral("..."), QStringLiteral("Modificar Cliente"));
    g->addRow(QStringLiteral("Consignatario:"),
              en_fila(datos_generales, {consignatario, chkConsignatario, SpeedButtonaltaconsig, SpeedButton6}));
    notificar = nuevo_combo(datos_generales, "notificar");
    chkTodosNotificar = casilla(datos_generales, "chkTodosNotificar", QStringLiteral("Todos"), QStringLiteral("Listar Todos"));
    nuevo_notificar = boton(datos_generales, "nuevo_notificar", QStringLiteral("+"), QStringLiteral("Agregar Cliente"));
    modi_notificar = boton(datos_generales, "modi_notificar", QStringLiteral("..."), QStringLiteral("Modificar Cliente"));
    g->addRow(QStringLiteral("Notificar:"),
              en_fila(datos_generales, {notificar, chkTodosNotificar, nuevo_notificar, modi_notificar}));
}

// The transit box, its addressee (shown for a transit CRT) and the image number.
void TFrm_Crt::creo_transito(QFormLayout* g)
{
    transito = casilla(datos_generales, "transito", QStringLiteral("Crt de Transito"));
    // The label, the list and its two buttons share one frame, so that a single hide or setVisible
    // takes them all together.
    panel_transito = new QFrame(datos_generales);
    panel_transito->setObjectName(QStringLiteral("panel_transito"));
    dest_transito = nuevo_combo(panel_transito, "dest_transito");
    SpeedButton2 = boton(panel_transito, "SpeedButton2", QStringLiteral("+"), QStringLiteral("Agregar Cliente"));
    SpeedButton3 = boton(panel_transito, "SpeedButton3", QStringLiteral("..."), QStringLiteral("Modificar Cliente"));
    auto* pt = new QHBoxLayout(panel_transito);
    pt->setContentsMargins(0, 0, 0, 0);
    pt->addWidget(new QLabel(QStringLiteral("Destinatario Transito:"), panel_transito));
    pt->addWidget(dest_transito, 1);
    pt->addWidget(SpeedButton2);
    pt->addWidget(SpeedButton3);
    imagen = nueva_edicion(datos_generales, "imagen", 9, false);
    imagen->setMaximumWidth(90);
    // Position 1 is panel_transito, which takes the spare width, while the image edit keeps its
    // maximum of 90 pixels.
    g->addRow(en_fila(datos_generales, {transito, panel_transito, new QLabel(QStringLiteral("Imagen:")), imagen}, 1));
}

// The goods lines and their menu.
void TFrm_Crt::creo_lista_lineas(QFormLayout* g)
{
    lista = nueva_lista(datos_generales, "lista",
                        {QStringLiteral("Linea"), QStringLiteral("Descripcion"), QStringLiteral("Bultos"),
                         QStringLiteral("Tipo Bulto"), QStringLiteral("Peso Bruto"), QStringLiteral("Valor"),
                         QStringLiteral("Moneda")});
    // Linea, Bultos, Peso Bruto and Valor, the columns that hold numbers, get tag 1. The indices
    // follow the headings above, so a heading added or moved changes them.
    for (int c : {0, 2, 4, 5})
        lista->setTagColumna(c, 1);
    lista->setMinimumHeight(120);
    lista->setColumnWidth(1, 280);
    PopupMenu1 = menu_de_lista(lista, "PopupMenu1");
    Agregar1 = item_menu(PopupMenu1, "Agregar1", QStringLiteral("Agregar"));
    Modificar1 = item_menu(PopupMenu1, "Modificar1", QStringLiteral("Modificar"));
    Eliminar1 = item_menu(PopupMenu1, "Eliminar1", QStringLiteral("Eliminar"));
    g->addRow(lista);
}

// Freight and insurance with their apportioning, and the button that shows an imported PDF.
void TFrm_Crt::creo_montos_y_pdf(QFormLayout* g)
{
    edtMontoFlete = edicion_numero(datos_generales, "edtMontoFlete");
    prorrateo_flete = nuevo_combo(datos_generales, "prorrateo_flete");
    g->addRow(QStringLiteral("Monto Flete U$S:"),
              en_fila(datos_generales, {edtMontoFlete, new QLabel(QStringLiteral("Prorratea por")), prorrateo_flete}, 2));
    edtMontoSeguro = edicion_numero(datos_generales, "edtMontoSeguro");
    prorrateo_seguro = nuevo_combo(datos_generales, "prorrateo_seguro");
    g->addRow(QStringLiteral("Monto Seguro U$S:"),
              en_fila(datos_generales, {edtMontoSeguro, new QLabel(QStringLiteral("Prorratea por")), prorrateo_seguro}, 2));
    PanelPDF = new QFrame(datos_generales);
    PanelPDF->setObjectName(QStringLiteral("PanelPDF"));
    sbVerPDF = boton(PanelPDF, "sbVerPDF", QStringLiteral("Ver PDF Original"), QStringLiteral("Ver pdf importado"));
    auto* pp = new QHBoxLayout(PanelPDF);
    pp->setContentsMargins(0, 0, 0, 0);
    pp->addWidget(sbVerPDF);
    pp->addStretch();
    // Hidden as part of the initial state that m_inicial records; Cargo_Form shows it when there
    // is a path in CaminoPDF.
    PanelPDF->hide();
    g->addRow(PanelPDF);
}

// ---- Page "Datos Adicionales" ----

void TFrm_Crt::creo_datos_adicionales()
{
    datos_adicionales = new QWidget;
    datos_adicionales->setObjectName(QStringLiteral("datos_adicionales"));
    QWidget* pagina_adicionales = pagina_con_desplazamiento(datos_adicionales);
    auto* a = new QFormLayout(datos_adicionales);
    creo_origen_y_lugares(a);
    creo_detalle_flete(a);
    creo_desglose_flete(a);
    lugar_flete = nueva_edicion(datos_adicionales, "lugar_flete", 100, false);
    a->addRow(QStringLiteral("Lugar de pago del Flete:"), lugar_flete);
    paginas->addTab(pagina_adicionales, QStringLiteral("Datos Adicionales"));
}

// Origin, customs offices, invoice, sale terms, and the places and dates of issue and loading.
void TFrm_Crt::creo_origen_y_lugares(QFormLayout* a)
{
    pais_origen = nuevo_combo(datos_adicionales, "pais_origen");
    a->addRow(QStringLiteral("Origen de la Mercaderia:"), pais_origen);
    aduana_origen = nuevo_combo(datos_adicionales, "aduana_origen");
    a->addRow(QStringLiteral("Aduana de Origen:"), aduana_origen);
    aduana_destino = nuevo_combo(datos_adicionales, "aduana_destino");
    a->addRow(QStringLiteral("Aduana de Destino:"), aduana_destino);
    edtfact = nueva_edicion(datos_adicionales, "edtfact", 100, false);   // the invoice column holds 100
    a->addRow(QStringLiteral("Factura Comercial:"), edtfact);
    condicion = nuevo_combo(datos_adicionales, "condicion");
    a->addRow(QStringLiteral("Condicion Venta:"), condicion);
    lugar_emision = nueva_edicion(datos_adicionales, "lugar_emision", 100, false);
    fecha_emision = nueva_edicion(datos_adicionales, "fecha_emision", 10, false);
    mascara_fecha(fecha_emision);
    a->addRow(QStringLiteral("Lugar de Emision:"),
              en_fila(datos_adicionales, {lugar_emision, new QLabel(QStringLiteral("Fecha Emision:")), fecha_emision}));
    lugar_carga = nueva_edicion(datos_adicionales, "lugar_carga", 100, false);
    fecha_carga = nueva_edicion(datos_adicionales, "fecha_carga", 10, false);
    mascara_fecha(fecha_carga);
    a->addRow(QStringLiteral("Lugar de Carga:"),
              en_fila(datos_adicionales, {lugar_carga, new QLabel(QStringLiteral("Fecha Carga:")), fecha_carga}));
}

// The group "Detalle de Flete": external freight and refund.
void TFrm_Crt::creo_detalle_flete(QFormLayout* a)
{
    auto* detalle = new QGroupBox(QStringLiteral("Detalle de Flete"), datos_adicionales);
    auto* dl = new QFormLayout(detalle);
    edtFleteExt = edicion_numero(detalle, "edtFleteExt", QStringLiteral("Campo 19 del Crt"));
    dl->addRow(QStringLiteral("Monto de Flete Externo:"), edtFleteExt);
    edtReembolso = edicion_numero(detalle, "edtReembolso", QStringLiteral("Campo 20 del Crt"));
    dl->addRow(QStringLiteral("Monto de Reembolso :"), edtReembolso);
    a->addRow(detalle);
}

// The group "Desglose de Flete": per leg its percentage, amount, fixed box and where it is paid.
void TFrm_Crt::creo_desglose_flete(QFormLayout* a)
{
    auto* desglose = new QGroupBox(QStringLiteral("Desglose de Flete"), datos_adicionales);
    desglose->setToolTip(QStringLiteral("Campo 15 del Crt"));
    // Columns: 0 the leg's name, 1 its percentage, 2 the ">" button, 3 the amount, 4 the "<"
    // button, 5 the fixed box, 6 and 7 paid at origin and at destination. Rows 0 and 1 hold the
    // headings and the legs start at row 2.
    auto* dg = new QGridLayout(desglose);
    dg->addWidget(new QLabel(QStringLiteral("Porcentajes")), 0, 1);
    dg->addWidget(new QLabel(QStringLiteral("Importes")), 0, 3);
    dg->addWidget(new QLabel(QStringLiteral("Fijar")), 0, 5);
    dg->addWidget(new QLabel(QStringLiteral("Pagadero en")), 0, 6, 1, 2);
    dg->addWidget(new QLabel(QStringLiteral("Origen           Destino")), 1, 6, 1, 2);
    edtPorCru = edicion_numero(desglose, "edtPorCru");
    edtporNac = edicion_numero(desglose, "edtporNac");
    edtporInt = edicion_numero(desglose, "edtporInt");
    // A percentage is typed in digits and its separators; a letter is not taken.
    for (QLineEdit* porcentaje : {edtPorCru, edtporNac, edtporInt})
        porcentaje->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 .,]*")), porcentaje));
    edtValCru = edicion_numero(desglose, "edtValCru");
    edtValNac = edicion_numero(desglose, "edtValNac");
    edtValInt = edicion_numero(desglose, "edtValInt");
    FijoCru = casilla(desglose, "FijoCru", QString());
    FijoNac = casilla(desglose, "FijoNac", QString());
    Fijoint = casilla(desglose, "Fijoint", QString());
    chkOrigenCru = casilla(desglose, "chkOrigenCru", QString());
    chkDestinoCru = casilla(desglose, "chkDestinoCru", QString());
    chkOrigenNac = casilla(desglose, "chkOrigenNac", QString());
    chkDestinoNac = casilla(desglose, "chkDestinoNac", QString());
    chkOrigenLim = casilla(desglose, "chkOrigenLim", QString());
    chkDestinoLim = casilla(desglose, "chkDestinoLim", QString());
    SpeedButton4 = boton(desglose, "SpeedButton4", QStringLiteral(">"), QStringLiteral("Calcular"));
    recalculo_porc = boton(desglose, "recalculo_porc", QStringLiteral("<"), QStringLiteral("Calcular"));
    // In the order of campos_tramos, because the loop takes the name by position: row 2 reads
    // entry 0 and row 4 reads entry 2. A change of order has to be made in both places.
    const char* tramos[3] = {"Cruce ", "Nacional ", "Internacional "};
    int fila = 2;
    for (const CamposTramo& t : campos_tramos()) {
        dg->addWidget(new QLabel(QString::fromLatin1(tramos[fila - 2])), fila, 0);
        dg->addWidget(t.porcentaje, fila, 1);
        dg->addWidget(t.importe, fila, 3);
        dg->addWidget(t.fijo, fila, 5);
        dg->addWidget(t.origen, fila, 6);
        dg->addWidget(t.destino, fila, 7);
        ++fila;
    }
    // Row 3 is the middle leg, so each button sits halfway down between the two columns it works
    // with: ">" takes percentages to amounts and "<" takes amounts back to percentages.
    dg->addWidget(SpeedButton4, 3, 2);
    dg->addWidget(recalculo_porc, 3, 4);
    a->addRow(desglose);
}

// Gathers the controls of each leg so that loops can treat the three alike, in the order of
// TramoFlete: crossing, national, international. The controls whose names end in Lim belong to the
// international leg. The pointers are read at the time of the call, so it gives usable ones only
// once creo_desglose_flete has created the controls.
std::array<TFrm_Crt::CamposTramo, 3> TFrm_Crt::campos_tramos() const
{
    return {{{edtPorCru, edtValCru, FijoCru, chkOrigenCru, chkDestinoCru},
             {edtporNac, edtValNac, FijoNac, chkOrigenNac, chkDestinoNac},
             {edtporInt, edtValInt, Fijoint, chkOrigenLim, chkDestinoLim}}};
}

// Reading order: head, the general page top to bottom, the additional page, the buttons.
void TFrm_Crt::ordeno_tab()
{
    // A new control needs its place in this list, or it is not linked to its neighbours here. Each
    // one appears once: naming a control twice would move it in the chain and break the order set
    // before.
    QWidget* orden[] = {numero, empresa, peligro, pais_embarque, remitente, chkRemitente, SpeedButton1, SpeedButton8,
                        pais_destino, destinatario, chkDestinatario, SpeedButton7, SpeedButton9, destino, nuevo_destino,
                        consignatario, chkConsignatario, SpeedButtonaltaconsig, SpeedButton6, notificar,
                        chkTodosNotificar, nuevo_notificar, modi_notificar, transito, dest_transito, SpeedButton2,
                        SpeedButton3, imagen, lista, edtMontoFlete, prorrateo_flete, edtMontoSeguro, prorrateo_seguro,
                        sbVerPDF, pais_origen, aduana_origen, aduana_destino, edtfact, condicion, lugar_emision,
                        fecha_emision, lugar_carga, fecha_carga, edtFleteExt, edtReembolso, edtPorCru, edtValCru,
                        FijoCru, chkOrigenCru, chkDestinoCru, edtporNac, edtValNac, FijoNac, chkOrigenNac,
                        chkDestinoNac, edtporInt, edtValInt, Fijoint, chkOrigenLim, chkDestinoLim, SpeedButton4,
                        recalculo_porc, lugar_flete, ok, BitBtn2};
    // Starts at 1 because each call links a control to the one before it.
    for (std::size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);
}

// ---- Reactions ----

// The head, the parties and the amounts mark the CRT changed, refill or propose as they are chosen.
void TFrm_Crt::conecto_cabeza_y_partes()
{
    // activated comes from a choice of the user and not from setCurrentIndex, so filling the form
    // from a CRT does not set off these reactions. Code that changes a list and needs the reaction
    // has to call the handler itself, as Cargo_Form does.
    connect(empresa, &QComboBox::activated, this, paso(this, &TFrm_Crt::empresaExit));
    // The filter lets eventFilter see the focus leave these two lists, which activated does not
    // tell: a user may tab through without choosing anything.
    empresa->installEventFilter(this);
    pais_destino->installEventFilter(this);
    connect(pais_embarque, &QComboBox::activated, this, paso(this, &TFrm_Crt::pais_embarqueChange));
    // Both steps run inside one sin_errores, in this order: if pais_destinoChange throws, no
    // number is worked out from a country whose change was not completed.
    connect(pais_destino, &QComboBox::activated, this, [this] {
        sin_errores([this] {
            pais_destinoChange();
            armo_numero_crt(true);
        });
    });
    // gl_crt is read when the user chooses, not when the connection is made, so the comparison is
    // with the CRT loaded at that moment. The same holds for the other comparo lambdas below.
    connect(remitente, &QComboBox::activated, this, [this] { comparo(codigo_de(remitente), gl_crt->remitente); });
    connect(destinatario, &QComboBox::activated, this, paso(this, &TFrm_Crt::destinatarioChange));
    connect(consignatario, &QComboBox::activated, this, [this] { comparo(codigo_de(consignatario), gl_crt->consignatario); });
    connect(notificar, &QComboBox::activated, this, [this] { comparo(codigo_de(notificar), gl_crt->notificar); });
    connect(dest_transito, &QComboBox::activated, this,
            [this] { comparo(codigo_de(dest_transito), gl_crt->destinatario_transito); });
    connect(destino, &QComboBox::activated, this, [this] { comparo(codigo_de(destino), gl_crt->destino); });
    connect(transito, &QCheckBox::clicked, this, [this] { transitoClick(); });
    connect(peligro, &QCheckBox::clicked, this, [this] { comparo(peligro->isChecked(), gl_crt->peligrosa); });
    // textEdited comes from typing and not from setText. The value is compared and not the text,
    // so another spelling of the same number is no change. Typing the old amount back calls
    // nothing, so a mark already set is not taken away here.
    connect(edtMontoFlete, &QLineEdit::textEdited, this, [this] {
        if (leo_numero_indulgente(edtMontoFlete->text()) != gl_crt->Monto_Flete)
            marco_cambio();
    });
    connect(edtMontoSeguro, &QLineEdit::textEdited, this, [this] {
        if (leo_numero_indulgente(edtMontoSeguro->text()) != gl_crt->Monto_Seguro)
            marco_cambio();
    });
    connect(prorrateo_flete, &QComboBox::activated, this,
            [this] { comparo(codigo_de(prorrateo_flete), gl_crt->Prorrateo_Flete); });
    connect(prorrateo_seguro, &QComboBox::activated, this,
            [this] { comparo(codigo_de(prorrateo_seguro), gl_crt->Prorrateo_Seguro); });
    conecto_botones_de_partes();
}

// Each party's show-all box refills its list; its buttons add or modify a customer.
void TFrm_Crt::conecto_botones_de_partes()
{
    // The captures are copies, since the lambdas outlive this method and its parameters. The
    // country is not captured but asked for at each click, so the list is refilled for the country
    // selected at that moment.
    auto muestro_todos = [this](QComboBox* combo, QCheckBox* chk, bool del_embarque, bool blanco) {
        connect(chk, &QCheckBox::clicked, this, [=, this] {
            sin_errores([=, this] {
                lleno_clientes(combo, del_embarque ? doy_pais_embarque() : doy_pais_destino(), chk->isChecked(), blanco, 0);
            });
        });
    };
    // The sender goes with the country of loading and the other three with the country of
    // destination. The last flag is true for consignee and notify, the same two that get true in
    // muestro_cabeza_y_partes; the calls to partes below repeat both flags and have to agree with
    // these.
    muestro_todos(remitente, chkRemitente, true, false);
    muestro_todos(destinatario, chkDestinatario, false, false);
    muestro_todos(consignatario, chkConsignatario, false, true);
    muestro_todos(notificar, chkTodosNotificar, false, true);

    auto partes = [this](QToolButton* agrego, QToolButton* modifico, QComboBox* combo, QCheckBox* chk, bool emb,
                         bool blanco) {
        connect(agrego, &QToolButton::clicked, this, [=, this] { sin_errores([=, this] { agrego_parte(combo, chk, emb, blanco); }); });
        connect(modifico, &QToolButton::clicked, this,
                [=, this] { sin_errores([=, this] { modifico_parte(combo, chk, emb, blanco); }); });
    };
    partes(SpeedButton1, SpeedButton8, remitente, chkRemitente, true, false);
    partes(SpeedButton7, SpeedButton9, destinatario, chkDestinatario, false, false);
    partes(SpeedButtonaltaconsig, SpeedButton6, consignatario, chkConsignatario, false, true);
    partes(nuevo_notificar, modi_notificar, notificar, chkTodosNotificar, false, true);
    // The transit addressee has no show-all box, so agrego_parte and modifico_parte have to accept
    // a null chk.
    partes(SpeedButton2, SpeedButton3, dest_transito, nullptr, false, false);
    connect(nuevo_destino, &QToolButton::clicked, this, paso(this, &TFrm_Crt::nuevo_destinoClick));
}

// The split's two calculations; a fixed leg's fields locked; a leg paid at one end only.
void TFrm_Crt::conecto_desglose()
{
    connect(SpeedButton4, &QToolButton::clicked, this, paso(this, &TFrm_Crt::SpeedButton4Click));
    connect(recalculo_porc, &QToolButton::clicked, this, paso(this, &TFrm_Crt::recalculo_porcClick));
    for (const CamposTramo& t : campos_tramos()) {
        // The pointers are copied out of t because the array returned by campos_tramos lives only
        // as long as this loop, while the lambdas stay with the connections.
        QLineEdit* p = t.porcentaje;
        QLineEdit* m = t.importe;
        // toggled and not clicked, so the two fields are locked or freed as well when code changes
        // the box with setChecked.
        connect(t.fijo, &QCheckBox::toggled, this, [p, m](bool marcado) {
            p->setEnabled(!marcado);
            m->setEnabled(!marcado);
        });
        QCheckBox* o = t.origen;
        QCheckBox* de = t.destino;
        // clicked and not toggled, so that pagadero answers the user alone and not the setChecked
        // calls of muestro_pagaderos. The box that was clicked goes first and its opposite second.
        connect(o, &QCheckBox::clicked, this, [this, o, de] { pagadero(o, de); });
        connect(de, &QCheckBox::clicked, this, [this, o, de] { pagadero(de, o); });
    }
}

// The lines' menu and keys, the keys of the buttons beside the lists, the PDF, "Aceptar" and the
// keys that change page.
void TFrm_Crt::conecto_lineas_y_paginas()
{
    connect(Agregar1, &QAction::triggered, this, paso(this, &TFrm_Crt::Agregar1Click));
    connect(Modificar1, &QAction::triggered, this, paso(this, &TFrm_Crt::Modificar1Click));
    connect(Eliminar1, &QAction::triggered, this, paso(this, &TFrm_Crt::Eliminar1Click));
    // A double click does the same as the menu's Modificar1, through the same handler.
    connect(lista, &QTreeWidget::itemDoubleClicked, this, paso(this, &TFrm_Crt::Modificar1Click));
    // The buttons and boxes beside a list answer their keys there, out of the Tab chain.
    const struct {
        QWidget* campo;
        QAbstractButton* agregar;
        QAbstractButton* editar;
        QAbstractButton* casilla;
    } al_lado[] = {
        {remitente, SpeedButton1, SpeedButton8, chkRemitente},
        {destinatario, SpeedButton7, SpeedButton9, chkDestinatario},
        {destino, nuevo_destino, nullptr, nullptr},
        {consignatario, SpeedButtonaltaconsig, SpeedButton6, chkConsignatario},
        {notificar, nuevo_notificar, modi_notificar, chkTodosNotificar},
        {dest_transito, SpeedButton2, SpeedButton3, nullptr},
    };
    for (const auto& a : al_lado) {
        // agregar is not tested for null, so each row of the table has to name one; editar and
        // casilla may be null, as they both are for destino.
        boton_con_tecla(a.agregar, kTeclaAgregar, a.campo);
        if (a.editar)
            boton_con_tecla(a.editar, kTeclaEditar, a.campo);
        if (a.casilla)
            boton_con_tecla(a.casilla, kTeclaCasilla, a.campo);
    }
    // The lines from the keyboard: Insert adds, Enter changes, Delete removes.
    auto disparo = [](QAction* a) { return [a] { if (a->isEnabled()) a->trigger(); }; };
    // The keys go through the menu's actions, so an entry that is disabled in the menu has no
    // effect from the keyboard either.
    teclas_lista(lista, disparo(Agregar1), disparo(Modificar1), disparo(Eliminar1));
    connect(sbVerPDF, &QToolButton::clicked, this, [this] { sbVerPDFClick(); });
    connect(ok, &QPushButton::clicked, this, [this] { okClick(); });

    // Ctrl+Tab and Ctrl+Shift+Tab change page wherever the focus is.
    auto* siguiente = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift, so both sequences are
    // registered and lead to the previous page.
    auto* anterior = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    auto* anterior2 = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this);
    auto cambio = [this](int paso) {
        const int n = paginas->count();
        // Adding n keeps the remainder from being negative. With two pages, going back from page 0
        // gives (0 - 1 + 2) % 2 = 1, the last page.
        paginas->setCurrentIndex((paginas->currentIndex() + paso + n) % n);
    };
    connect(siguiente, &QShortcut::activated, this, [cambio] { cambio(1); });
    connect(anterior, &QShortcut::activated, this, [cambio] { cambio(-1); });
    connect(anterior2, &QShortcut::activated, this, [cambio] { cambio(-1); });
}

// Only watches: the event goes on to QDialog in each case. Choosing a company and then leaving the
// list runs empresaExit twice, once from activated and once from here, so that method has to bear
// repeated calls with the same company; so does armo_numero_crt with the country of destination.
bool TFrm_Crt::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusOut) {
        if (objeto == empresa)
            sin_errores([this] { empresaExit(); });
        else if (objeto == pais_destino)
            sin_errores([this] { armo_numero_crt(true); });
    }
    return QDialog::eventFilter(objeto, evento);
}

// Leaves the editor ready for a new CRT: state flags, lists and proposed values. It runs from the
// constructor and again from reinicio, so anything a previous CRT may have changed has to be set
// here or be restored by m_inicial. The reference lists are filled only when their global object
// exists.
void TFrm_Crt::FormCreate()
{
    cambio_datos = false;
    // A new CRT is assumed. Cargo_Form names the manifests and asks for a missing split only if
    // alta has become false by then.
    alta = true;
    empresaAnterior = 0;
    cambiarNumero = true;
    lleno_empresas(empresa);
    // findText gives -1 when the default company is not in the list, which leaves none selected; a
    // list with a single company selects it in any case.
    empresa->setCurrentIndex(empresa->findText(gl_empresa_def, Qt::MatchExactly));
    if (empresa->count() == 1)
        empresa->setCurrentIndex(0);
    panel_transito->hide();
    if (gl_paises) {
        // Both lists are the same: read once.
        lleno_combo(pais_embarque, [](ListaItems& l) { gl_paises->cargo_combo_tipo_1(l); });
        copio_items_combo(pais_embarque, pais_destino);
    }
    // The blank entry goes above the countries and is the one selected, so no country is proposed.
    // It is also the entry elijo looks for when a CRT has country code 0.
    for (QComboBox* c : {pais_embarque, pais_destino}) {
        c->setCurrentIndex(-1);
        agrego_blanco_arriba(c);
        c->setCurrentIndex(0);
    }
    if (gl_prorrateos) {
        lleno_combo(prorrateo_flete, [](ListaItems& l) { gl_prorrateos->Cargo_combo(l); });
        copio_items_combo(prorrateo_flete, prorrateo_seguro);
    }
    // Proposes the first way of apportioning; an empty list has no index 0 and stays at -1.
    for (QComboBox* c : {prorrateo_flete, prorrateo_seguro})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    if (gl_paises)
        lleno_combo(pais_origen, [](ListaItems& l) { gl_paises->cargo_combo(l); });
    pais_origen->setCurrentIndex(-1);
    paginas->setCurrentIndex(0);
    // A new CRT has no date of issue yet, so the terms in force today are listed.
    // muestro_lugares_y_condicion fills the list again for a CRT that has one.
    if (gl_condicion)
        lleno_combo(condicion, [](ListaItems& l) { gl_condicion->cargo_combo(l, QDate::currentDate()); });
    condicion->setCurrentIndex(-1);
    // Emptied at each start, so a path for the original PDF has to be set after FormCreate and
    // before Cargo_Form decides whether to show the button.
    CaminoPDF.clear();
    if (gl_crt)
        d->lineas = gl_crt->copia_lineas();
    cargo_lineas();
    // Comes last, when the company is already selected, and does what leaving that list would do.
    empresaExit();
}

// Shows the CRT held by gl_crt, which has to be there, since it is dereferenced without a test.
// cargando stays true while the fields are filled. The blocks follow a needed order: countries
// before the parties that depend on them, and worked-out amounts before the stored ones that
// replace them.
void TFrm_Crt::Cargo_Form(bool mostrarAfectaciones)
{
    cargando = true;
    const crt& c = *gl_crt;
    // The editor takes its own lines again here, because those from FormCreate were read before
    // this load.
    d->lineas = c.copia_lineas();
    if (!alta && mostrarAfectaciones && gl_manifiestos_del_crt)
        nombro_manifiestos(c);
    muestro_cabeza_y_partes(c);
    muestro_montos_y_referencias(c);
    // After the amounts, because muestro_montos_y_referencias has just worked out each leg from
    // its percentage; here the stored amount replaces that result for a leg marked as paid at one
    // end.
    muestro_pagaderos(c);
    muestro_lugares_y_condicion(c);
    cargo_lineas(true);
    elijo(pais_origen, c.origen_mercaderia);
    // Lowered before empresaExit, which therefore runs here as it does after a choice of the user.
    cargando = false;
    PanelPDF->setVisible(!CaminoPDF.isEmpty());
    empresaExit();
    // An imported CRT waits for its freight split: the page where it is given, saying what is
    // missing.
    if (!alta && c.Codigo > 0 && gl_crt->falta_desglose(c.Codigo)) {
        // The page is changed before the focus is set, so that the field is on the visible page
        // when it receives it.
        paginas->setCurrentIndex(1);    // "Datos Adicionales", where the freight is split
        QWidget* foco = edtPorCru->isEnabled() ? static_cast<QWidget*>(edtPorCru) : static_cast<QWidget*>(edtValCru);
        foco->setFocus();
        muestro_informacion(QStringLiteral("Este CRT se importó sin el desglose del flete: indique el importe de cada "
                                           "tramo y si se paga en origen o en destino, y pulse Aceptar."));
    }
}

// The manifests that carry the CRT; its image is locked once one of them is numbered.
void TFrm_Crt::nombro_manifiestos(const crt& c)
{
    QString mics = gl_manifiestos_del_crt->doy_mic_por_crt_afectado(c.Codigo);
    if (mics.isEmpty())
        return;
    // The pair goes first: replacing the lone returns before it would turn "A\r\nB" into two line
    // breaks instead of one.
    mics.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    mics.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    muestro_informacion(QStringLiteral("Crt afectado en los Mic: \n") + mics + QLatin1Char('.'));
    // An image number of 0 can still be typed even then. Nothing in this method enables the field
    // again; that is left to the restored initial state in reinicio.
    if (gl_crt->afectado_a_mic_numerado(c.Codigo) && c.imagen != 0)
        imagen->setEnabled(false);
}

// The head, the countries with their parties (each list filled for its country first), the
// destination and the transit.
void TFrm_Crt::muestro_cabeza_y_partes(const crt& c)
{
    numero->setText(c.Numero);
    elijo(empresa, c.empresa);
    elijo(pais_embarque, c.PaisOrigen);
    // Called by hand, since elijo blocks the signals of the list and activated does not answer to
    // code. It has to run before the sender is shown; pais_destinoChange does the same below for
    // the other country.
    pais_embarqueChange();
    muestro_parte(remitente, chkRemitente, c.PaisOrigen, false, c.remitente, false);
    elijo(pais_destino, c.PaisDestino);
    pais_destinoChange();
    muestro_parte(destinatario, chkDestinatario, c.PaisDestino, false, c.destinatario, false);
    muestro_parte(consignatario, chkConsignatario, c.PaisDestino, true, c.consignatario, false);
    muestro_parte(notificar, chkTodosNotificar, c.PaisDestino, true, c.notificar, false);
    // Selected only after pais_destinoChange has run for the country, because elijo can find no
    // more than the codes already in the list.
    elijo(destino, c.destino);
    peligro->setChecked(c.peligrosa);
    transito->setChecked(c.transito);
    // The frame is set directly because transitoClick is tied to clicked, which setChecked does
    // not emit.
    panel_transito->setVisible(c.transito);
    elijo(dest_transito, c.destinatario_transito);
}

// The amounts, the invoice and the split's percentages (the legs' amounts worked out from them),
// then the image, the apportioning and the customs offices.
void TFrm_Crt::muestro_montos_y_referencias(const crt& c)
{
    muestro_numero(edtMontoFlete, c.Monto_Flete, 2);
    muestro_numero(edtMontoSeguro, c.Monto_Seguro, 2);
    muestro_numero(edtFleteExt, c.flete_externo, 2);
    muestro_numero(edtReembolso, c.reembolso, 2);
    edtfact->setText(c.factura);
    muestro_numero(edtPorCru, c.porc_cruce, 2);
    muestro_numero(edtporNac, c.porc_nacional, 2);
    muestro_numero(edtporInt, c.porc_internacional, 2);
    // Does the same as the ">" button, so the freight and the three percentages have to be in
    // their fields before this line.
    SpeedButton4Click();
    imagen->setText(QString::number(c.imagen));
    elijo(prorrateo_flete, c.Prorrateo_Flete);
    elijo(prorrateo_seguro, c.Prorrateo_Seguro);
    elijo(aduana_destino, c.aduana_destino);
    elijo(aduana_origen, c.aduana_origen);
}

// Where each leg is paid, and its stored amount there; destination wins when both are stored.
void TFrm_Crt::muestro_pagaderos(const crt& c)
{
    // setChecked emits no clicked, so pagadero does not run and the conditions here do its work.
    // With both flags stored for the crossing, chkDestinoCru is marked and chkOrigenCru is left
    // clear.
    chkDestinoCru->setChecked(c.pagdestinocru);
    chkOrigenCru->setChecked(c.pagorigencru && !c.pagdestinocru);
    chkDestinoNac->setChecked(c.pagdestinonac);
    chkOrigenNac->setChecked(c.pagorigennac && !c.pagdestinonac);
    chkDestinoLim->setChecked(c.pagdestinoint);
    chkOrigenLim->setChecked(c.pagorigenint && !c.pagdestinoint);
    // The boxes are asked and not the stored flags, because they already hold the settled choice:
    // one amount at most is written per leg. A leg with neither box marked keeps the amount worked
    // out from its percentage.
    if (chkDestinoCru->isChecked())
        muestro_numero(edtValCru, c.val_cru_dest, 2);
    if (chkOrigenCru->isChecked())
        muestro_numero(edtValCru, c.val_cru_or, 2);
    if (chkOrigenNac->isChecked())
        muestro_numero(edtValNac, c.val_nac_or, 2);
    if (chkDestinoNac->isChecked())
        muestro_numero(edtValNac, c.val_nac_dest, 2);
    if (chkOrigenLim->isChecked())
        muestro_numero(edtValInt, c.val_int_or, 2);
    if (chkDestinoLim->isChecked())
        muestro_numero(edtValInt, c.val_int_dest, 2);
}

// The places and dates, and the sale terms in force on the date of issue.
void TFrm_Crt::muestro_lugares_y_condicion(const crt& c)
{
    lugar_emision->setText(c.lugar_emision);
    lugar_carga->setText(c.lugar_carga);
    lugar_flete->setText(c.lugar_flete);
    muestro_fecha_mascara(fecha_carga, c.fecha_carga);
    muestro_fecha_mascara(fecha_emision, c.fecha_emision);
    if (gl_condicion) {
        // A date within ten days of the zero date counts as not given: ten days after it still
        // lists the terms of today, eleven days after it lists those of the CRT's own date.
        const bool con_fecha = !es_fecha_cero(c.fecha_emision) && fecha_cero().daysTo(c.fecha_emision) > 10;
        lleno_combo(condicion, [&](ListaItems& l) {
            gl_condicion->cargo_combo(l, con_fecha ? c.fecha_emision : QDate::currentDate());
        });
    }
    // The CRT keeps the text of its sale terms, so the match is by text and has to come after the
    // list is filled again. A text that is not among the terms of that date leaves nothing
    // selected.
    condicion->setCurrentIndex(condicion->findText(c.condicion, Qt::MatchExactly));
}

// Its button sits in PanelPDF, which Cargo_Form shows only when CaminoPDF is not empty.
void TFrm_Crt::sbVerPDFClick()
{
    abro_pdf_origen(CaminoPDF);
}

}  // namespace dravolt
