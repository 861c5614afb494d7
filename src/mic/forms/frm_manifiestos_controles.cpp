// The manifest editor's controls made, page by page, with the tab order. Making them calls none
// of the editor's commands: the handlers are connected by the constructor (frm_manifiestos.cpp).
#include "mic/forms/frm_manifiestos.h"

#include "widgets/listviewex.h"
#include "widgets/memo_limitado.h"
#include "reference/forms/utiles_formularios.h"
#include "parties/forms/utiles_partes.h"
#include "crt/forms/utiles_consolidado.h"
#include "mic/forms/frm_manifiestos_comun.h"
#include "mic/te_mic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

namespace dravolt {

using namespace manifiestos;

namespace {

// A button of the detail pages, whose command is not there yet.
QToolButton* boton_detalle(QWidget* padre, const char* nombre, const QString& ayuda)
{
    auto* b = new QToolButton(padre);
    // The name is more than a label: conecto_botones_de_campo finds the button by it to enable it
    // and connect its command and key.
    b->setObjectName(QString::fromLatin1(nombre));
    b->setText(QStringLiteral("..."));
    b->setToolTip(ayuda);
    b->setAutoRaise(true);
    b->setEnabled(false);
    return b;
}

// A page of `paginas` that scrolls when the window is smaller than it: the widget to fill.
QWidget* nueva_pagina(QTabWidget* paginas, const QString& titulo, const char* nombre)
{
    // The scroll area is made without a parent because addTab gives it one, and setWidget makes it
    // the owner of the inner widget. The object name belongs to the area, not to the widget
    // returned.
    auto* area = new QScrollArea;
    area->setObjectName(QString::fromLatin1(nombre));
    // Lets the inner widget grow with the window; without it the page would keep its own size and
    // leave the rest of the area empty.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* w = new QWidget;
    area->setWidget(w);
    paginas->addTab(area, titulo);
    return w;
}

// A combo with its two buttons beside it.
QHBoxLayout* fila(QWidget* c, QToolButton* a, QToolButton* b)
{
    auto* h = new QHBoxLayout;
    // Only the combo has a stretch, so it takes the spare width and the two buttons keep their
    // own.
    h->addWidget(c, 1);
    h->addWidget(a);
    h->addWidget(b);
    return h;
}

// One end of the trip: the names and labels of its group, its country and its place.
struct ExtremoViaje {
    // The QString members are texts the user sees; the const char* ones are object names. The
    // callers fill the struct by position, so changing the order of the members silently changes
    // which name goes where.
    QString titulo;
    const char* pais;
    QString etiqueta_pais;
    const char* lugar;
    QString etiqueta_lugar;
    const char* agregar_ciudad;
    const char* modificar_ciudad;
};

// The group of one end of the trip: its country, and its place with the buttons that add and
// change a city.
QGroupBox* grupo_extremo(QWidget* pagina, const ExtremoViaje& e, QComboBox*& pais, QComboBox*& lugar)
{
    auto* g = new QGroupBox(e.titulo, pagina);
    auto* f = new QFormLayout(g);
    // pais and lugar are references to the form's own pointers: the members paisorigen, partida,
    // paisdestino and destino are set here, and hold no combo before it.
    pais = nuevo_combo(g, e.pais);
    lugar = nuevo_combo(g, e.lugar);
    f->addRow(e.etiqueta_pais, pais);
    auto* h = new QHBoxLayout;
    h->addWidget(lugar, 1);
    // The two button names must be those listed in conecto_botones_de_campo, or the buttons stay
    // disabled.
    h->addWidget(boton_detalle(g, e.agregar_ciudad, QStringLiteral("Agregar Ciudad")));
    h->addWidget(boton_detalle(g, e.modificar_ciudad, QStringLiteral("Modificar Ciudad")));
    f->addRow(e.etiqueta_lugar, h);
    return g;
}

}  // namespace

// Makes the window from top to bottom: header, notices, the four pages and the foot, all in one
// vertical layout. The order of the calls counts twice, since it gives the position on screen and
// also the initial focus chain that ordeno_tabulacion then rearranges.
void TFrm_Manifiestos::creo_controles()
{
    setObjectName(QStringLiteral("Frm_Manifiestos"));
    setWindowTitle(QStringLiteral("Manifiestos"));
    auto* todo = new QVBoxLayout(this);
    creo_cabecera(todo);
    creo_avisos(todo);

    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    // The pages alone have a stretch, so extra height goes to them and the header and foot keep
    // theirs.
    todo->addWidget(paginas, 1);
    creo_datos_generales();
    creo_ruta_del_viaje();
    creo_pagina_contenedores();
    creo_documento_precedente();
    creo_pie(todo);
    resize(1280, 700);
    // The window opens 700 pixels high and can grow only 28 more; a page that needs more height
    // scrolls within its own area.
    setMaximumHeight(728);
    // Must come last: it chains controls from the header, the pages and the foot, so each of those
    // pointers has to be set.
    ordeno_tabulacion();
}

// Makes the fields of the header first and places them afterwards, in a grid of two rows and six
// columns where labels and fields alternate. The parent of each is the window, which therefore
// owns them.
void TFrm_Manifiestos::creo_cabecera(QVBoxLayout* todo)
{
    auto* cab = new QGridLayout;
    numero = nueva_edicion(this, "numero", mic::kNumero, true);
    tipo = nuevo_combo(this, "tipo");
    empresa = nuevo_combo(this, "empresa");
    btnModEmpresa = boton_detalle(this, "btnModEmpresa", QStringLiteral("Modificar Ciudad"));
    tipotransporte = nuevo_combo(this, "tipotransporte");
    fecha = nueva_edicion(this, "fecha", 0, false);
    mascara_fecha(fecha);
    dias = nueva_edicion(this, "dias", 4, false);
    fecha_llegada = nueva_edicion(this, "fecha_llegada", 0, false);
    mascara_fecha(fecha_llegada);
    fecha_emision = nueva_edicion(this, "fecha_emision", 0, false);
    mascara_fecha(fecha_emision);
    cab->addWidget(new QLabel(QStringLiteral("Numero MIC:"), this), 0, 0);
    cab->addWidget(numero, 0, 1);
    cab->addWidget(new QLabel(QStringLiteral("Tipo Manifiesto:"), this), 0, 2);
    cab->addWidget(tipo, 0, 3);
    cab->addWidget(new QLabel(QStringLiteral("Empresa:"), this), 0, 4);
    // The company, its button and the transport type share one cell, and the company takes the
    // width that is left.
    auto* fe = new QHBoxLayout;
    fe->addWidget(empresa, 1);
    fe->addWidget(btnModEmpresa);
    fe->addWidget(tipotransporte);
    cab->addLayout(fe, 0, 5);
    cab->addWidget(new QLabel(QStringLiteral("Fecha Cruce:"), this), 1, 0);
    cab->addWidget(fecha, 1, 1);
    cab->addWidget(new QLabel(QStringLiteral("Dias:"), this), 1, 2);
    cab->addWidget(dias, 1, 3);
    auto* ff = new QHBoxLayout;
    ff->addWidget(new QLabel(QStringLiteral("Fecha Llegada:"), this));
    ff->addWidget(fecha_llegada);
    ff->addWidget(new QLabel(QStringLiteral("Emision:"), this));
    ff->addWidget(fecha_emision);
    ff->addStretch();
    // Arrival and issue dates run across columns 4 and 5, below the company's label and fields, so
    // they do not add columns to the grid.
    cab->addLayout(ff, 1, 4, 1, 2);
    todo->addLayout(cab);
}

// The carried CRTs that wait for their freight split, and the boxes the manifest would print
// empty, named between the header and the pages: seen on every page, however far a page is
// scrolled. They are made before the pages on purpose. The tab order (ordeno_tabulacion) hands
// the pages' controls to the page holder's tab bar, and Qt takes as the holder's controls only
// the unbroken run of its descendants in the focus chain, which follows the order of making: a
// control of the window made among the pages' controls would cut that run, and Tab would go
// round the first controls and never into the page. Plain labels, they never take the keyboard.
void TFrm_Manifiestos::creo_avisos(QVBoxLayout* todo)
{
    // Both notices are made alike and returned without text. The lambda adds each to the window's
    // layout at once, so the order of the two calls is their order on screen.
    const auto aviso_nuevo = [this, todo](const char* nombre) {
        auto* a = new QLabel(this);
        a->setObjectName(QString::fromLatin1(nombre));
        a->setWordWrap(true);
        a->setFrameShape(QFrame::StyledPanel);
        a->setMargin(4);
        a->setFocusPolicy(Qt::NoFocus);
        a->setTextInteractionFlags(Qt::NoTextInteraction);
        // A hidden widget takes no room in the layout, so while there is nothing to say the pages
        // begin right under the header.
        a->hide();
        todo->addWidget(a);
        return a;
    };
    aviso_desglose = aviso_nuevo("aviso_desglose");
    aviso_casillas = aviso_nuevo("aviso_casillas");
}

// Fills the first page: the groups are made in order and then placed two by two, with the CRTs
// across both columns and the official registration row below them.
void TFrm_Manifiestos::creo_datos_generales()
{
    QWidget* pagina = nueva_pagina(paginas, QStringLiteral("Datos generales"), "datos_generales");
    auto* l1 = new QGridLayout(pagina);
    QGroupBox* gOrigen = creo_grupo_origen(pagina);
    QGroupBox* gDestino = creo_grupo_destino(pagina);
    QGroupBox* gMedio = creo_grupo_medio(pagina);
    QGroupBox* gAduanas = creo_grupo_aduanas(pagina);
    QGroupBox* gCrts = creo_grupo_crts(pagina);
    // Returns nothing: it sets grupo_oficializacion and oficializaWeb, which are placed further
    // down, so it must run before that row is built.
    creo_oficializacion(pagina);
    l1->addWidget(gOrigen, 0, 0);
    l1->addWidget(gDestino, 0, 1);
    l1->addWidget(gMedio, 1, 0);
    l1->addWidget(gAduanas, 1, 1);
    l1->addWidget(gCrts, 2, 0, 1, 2);
    auto* fofi = new QHBoxLayout;
    fofi->addWidget(grupo_oficializacion);
    fofi->addWidget(oficializaWeb);
    // Keeps the group and the check box together at the left instead of spreading them over the
    // two columns.
    fofi->addStretch();
    l1->addLayout(fofi, 3, 0, 1, 2);
}

QGroupBox* TFrm_Manifiestos::creo_grupo_origen(QWidget* pagina)
{
    // The last two names are the adding and the changing button of the departure place, in that
    // order; conecto_botones_de_campo connects them to partida and its country.
    return grupo_extremo(pagina,
                         {QStringLiteral("Origen del Viaje"), "paisorigen", QStringLiteral("Pais de Origen:"), "partida",
                          QStringLiteral("Lugar de Partida:"), "boton_nueva_ciudad_partida", "SpeedButton11"},
                         paisorigen, partida);
}

QGroupBox* TFrm_Manifiestos::creo_grupo_destino(QWidget* pagina)
{
    // The same group as the origin's, with other names: SpeedButton6 adds a city and SpeedButton12
    // changes the one chosen in destino.
    return grupo_extremo(pagina,
                         {QStringLiteral("Destino del Viaje"), "paisdestino", QStringLiteral("Pais de Destino:"), "destino",
                          QStringLiteral("Lugar de Destino:"), "SpeedButton6", "SpeedButton12"},
                         paisdestino, destino);
}

// Each vehicle or driver combo has its adding button first and its editing button second. The
// names are the link to the commands, as the buttons are not kept in variables here.
QGroupBox* TFrm_Manifiestos::creo_grupo_medio(QWidget* pagina)
{
    auto* gMedio = new QGroupBox(QStringLiteral("Medio de Transporte"), pagina);
    auto* fm = new QFormLayout(gMedio);
    mat_trac = nuevo_combo(gMedio, "mat_trac");
    choferes = nuevo_combo(gMedio, "choferes");
    mat_ac = nuevo_combo(gMedio, "mat_ac");
    cmbSegundoChofer = nuevo_combo(gMedio, "cmbSegundoChofer");
    txtCantidadPasajeros = nueva_edicion(gMedio, "txtCantidadPasajeros", 2, false);
    // Two digits at most, so the field can hold up to 99 additional passengers.
    solo_digitos(txtCantidadPasajeros, 2);
    // C++ does not fix which of the two buttons is created first, as both are arguments of one
    // call. Their place on screen does not depend on it, because fila receives them by position.
    fm->addRow(QStringLiteral("Matricula Tractor:"), fila(mat_trac, boton_detalle(gMedio, "SpeedButton1", QStringLiteral("Agregar Camion")),
                                                       boton_detalle(gMedio, "SpeedButton3", QStringLiteral("Editar Camion"))));
    fm->addRow(QStringLiteral("Chofer:"), fila(choferes, boton_detalle(gMedio, "SpeedButton7", QStringLiteral("Agregar Chofer")),
                                             boton_detalle(gMedio, "SpeedButton15", QStringLiteral("Editar Chofer"))));
    fm->addRow(QStringLiteral("Matricula Semi:"),
               fila(mat_ac, boton_detalle(gMedio, "SpeedButton2", QStringLiteral("Agregar Semi/Acoplado")),
                    boton_detalle(gMedio, "SpeedButton4", QStringLiteral("Editar Semi/Acoplado"))));
    fm->addRow(QStringLiteral("Segundo Chofer:"),
               fila(cmbSegundoChofer, boton_detalle(gMedio, "SpeedButton10", QStringLiteral("Agregar Chofer")),
                    boton_detalle(gMedio, "btnModSegChofer", QStringLiteral("Editar Chofer"))));
    fm->addRow(QStringLiteral("Pasajeros Adicionales:"), txtCantidadPasajeros);
    return gMedio;
}

QGroupBox* TFrm_Manifiestos::creo_grupo_aduanas(QWidget* pagina)
{
    auto* gAduanas = new QGroupBox(QStringLiteral("Aduanas del Viaje"), pagina);
    auto* fa = new QFormLayout(gAduanas);
    ingreso = nuevo_combo(gAduanas, "ingreso");
    salida = nuevo_combo(gAduanas, "salida");
    transito = new QCheckBox(QStringLiteral("Transito Aduanero"), gAduanas);
    transito->setObjectName(QStringLiteral("transito"));
    // The check box is made and placed but not shown; the member exists, so code that reads or
    // sets it has a valid control.
    transito->hide();
    fa->addRow(QStringLiteral("Aduana de Ingreso:"), ingreso);
    fa->addRow(QStringLiteral("Aduana de Salida:"), salida);
    fa->addRow(transito);
    return gAduanas;
}

// Puts the two lists of the CRTs side by side: at the left the company, the CRT and the lines that
// can be taken, at the right the lines the manifest carries. Lines go from the first to the second
// by dragging, with Enter or Insert, or by a double click.
QGroupBox* TFrm_Manifiestos::creo_grupo_crts(QWidget* pagina)
{
    auto* gCrts = new QGroupBox(QStringLiteral("Crts Afectados"), pagina);
    auto* lc = new QGridLayout(gCrts);
    empresa_crt = nuevo_combo(gCrts, "empresa_crt");
    crts = nuevo_combo(gCrts, "crts");
    lista = nueva_lista(gCrts, "lista", {QStringLiteral("Linea"), QStringLiteral("Mercaderia")});
    lista->setDragEnabled(true);
    // Lines can be dragged out of this list, but nothing can be dropped on it.
    lista->setDragDropMode(QAbstractItemView::DragOnly);
    lista->setMinimumHeight(110);
    lineas = nueva_lista(gCrts, "lineas",
                         {QStringLiteral("Numero"), QStringLiteral("Dna"), QStringLiteral("Linea"), QStringLiteral("Mercaderia"),
                          QStringLiteral("Cant. Bultos"), QStringLiteral("Peso"), QStringLiteral("Valor"), QStringLiteral("Imagen"),
                          QStringLiteral("Sec. imagen")});
    lineas->setAcceptDrops(true);
    // In a Qt item view the drops arrive at the viewport, the inner widget that shows the rows, so
    // it is set to accept them as well as the list.
    lineas->viewport()->setAcceptDrops(true);
    lineas->setDropIndicatorShown(true);
    // The rows have no children, so the space for the expanding arrows is removed.
    lineas->setRootIsDecorated(false);
    lineas->setMinimumHeight(110);
    // Leaves out 0 and 3, the CRT number and the goods. As these are positions in the headings
    // above, a column inserted there means changing this list too.
    for (int c : {1, 2, 4, 5, 6, 7, 8})
        lineas->setTagColumna(c, 1);
    lc->addWidget(new QLabel(QStringLiteral("Empresa:"), gCrts), 0, 0);
    lc->addWidget(empresa_crt, 0, 1);
    lc->addWidget(new QLabel(QStringLiteral("Crt:"), gCrts), 1, 0);
    lc->addWidget(crts, 1, 1);
    lc->addWidget(lista, 2, 0, 1, 2);
    // Starts in the first row and spans three, so the carried lines stand beside the company, the
    // CRT and the list of available lines at once.
    lc->addWidget(lineas, 0, 2, 3, 1);
    // The only column with a stretch, so all the extra width goes to the carried lines, which have
    // nine columns against the two of the other list.
    lc->setColumnStretch(2, 3);
    // Needs `lineas` already made, because the menu is attached to that list.
    creo_menu_lineas();
    return gCrts;
}

// Makes the pop-up menu of the carried lines and keeps each action in a member, so that other
// methods can connect, enable or trigger it. No command is connected here.
void TFrm_Manifiestos::creo_menu_lineas()
{
    menuPopup = menu_de_lista(lineas, "menuPopup");
    Modificar2 = item_menu(menuPopup, "Modificar2", QStringLiteral("Modificar"));
    Eliminar2 = item_menu(menuPopup, "Eliminar2", QStringLiteral("Eliminar"));
    ModificarCRT1 = item_menu(menuPopup, "ModificarCRT1", QStringLiteral("Modificar CRT"));
    numera_manual = item_menu(menuPopup, "numera_manual", QStringLiteral("Numerar Manual CRT"));
    NumerarManualLinea1 = menuPopup->addMenu(QStringLiteral("Numerar Manual Linea"));
    NumerarManualLinea1->setObjectName(QStringLiteral("NumerarManualLinea1"));
    Numerada1 = item_menu(NumerarManualLinea1, "Numerada1", QStringLiteral("Numerada"));
    NoNUmerada1 = item_menu(NumerarManualLinea1, "NoNUmerada1", QStringLiteral("No Numerada"));
    QuemarTodo1 = item_menu(menuPopup, "QuemarTodo1", QStringLiteral("ImagenesOLD"));
    // The action is kept but left out of the menu the user sees; "Imagenes" is the entry shown.
    QuemarTodo1->setVisible(false);
    Imagenes1 = item_menu(menuPopup, "Imagenes1", QStringLiteral("Imagenes"));
}

void TFrm_Manifiestos::creo_oficializacion(QWidget* pagina)
{
    grupo_oficializacion = new QGroupBox(QStringLiteral("Oficializacion"), pagina);
    grupo_oficializacion->setObjectName(QStringLiteral("grupo_oficializacion"));
    auto* fof = new QHBoxLayout(grupo_oficializacion);
    fecha_ofi = nueva_edicion(grupo_oficializacion, "fecha_ofi", 0, false);
    // Each 9 asks for a digit, and the underscore after the semicolon is what an empty place
    // shows. Qt leaves the separators in the text, so the empty field reads "//" and not an empty
    // string; a test for "no date" has to allow for that.
    fecha_ofi->setInputMask(QStringLiteral("99/99/9999;_"));
    hora_ofi = nueva_edicion(grupo_oficializacion, "hora_ofi", 0, false);
    // As with the date, an empty hour still gives its separators, "::".
    hora_ofi->setInputMask(QStringLiteral("99:99:99;_"));
    chkOficializar = new QCheckBox(QStringLiteral("Oficializar Lastre"), grupo_oficializacion);
    chkOficializar->setObjectName(QStringLiteral("chkOficializar"));
    fof->addWidget(new QLabel(QStringLiteral("Fecha:"), grupo_oficializacion));
    fof->addWidget(fecha_ofi);
    fof->addWidget(new QLabel(QStringLiteral("Hora:"), grupo_oficializacion));
    fof->addWidget(hora_ofi);
    fof->addWidget(chkOficializar);
    // Its parent is the page and not the group, because creo_datos_generales places it beside the
    // group's frame.
    oficializaWeb = new QCheckBox(QStringLiteral("Oficializar Via Web"), pagina);
    oficializaWeb->setObjectName(QStringLiteral("oficializaWeb"));
}

void TFrm_Manifiestos::creo_ruta_del_viaje()
{
    QWidget* p2 = nueva_pagina(paginas, QStringLiteral("Ruta del Viaje"), "ruta_viaje");
    auto* l2 = new QGridLayout(p2);
    BotonOEA = new QPushButton(QStringLiteral("Operadores Economicos Autorizados"), p2);
    BotonOEA->setObjectName(QStringLiteral("BotonOEA"));
    // Disabled until conecto_comandos_detalle gives it its command.
    BotonOEA->setEnabled(false);
    auto* gRuta = new QGroupBox(QStringLiteral("Descripcion de Itinerario de la Ruta"), p2);
    auto* lr = new QVBoxLayout(gRuta);
    ruta = new MemoLimitado(kLargoMaximoRuta, gRuta);
    ruta->setObjectName(QStringLiteral("ruta"));
    // With the bar always present the width for the text stays the same, so lines do not wrap
    // differently when the route grows past the visible height.
    ruta->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ruta->setMaximumHeight(90);
    lr->addWidget(ruta);
    // Made empty, right under the route and inside its group; its text is set outside this method,
    // and it wraps so that a long one does not widen the page.
    espacio_ruta = new QLabel(gRuta);
    espacio_ruta->setObjectName(QStringLiteral("espacio_ruta"));
    espacio_ruta->setWordWrap(true);
    lr->addWidget(espacio_ruta);
    auto* gPo = new QGroupBox(QStringLiteral("Pais de origen"), p2);
    auto* fpo = new QFormLayout(gPo);
    ciudad_salida = nuevo_combo(gPo, "ciudad_salida");
    fpo->addRow(QStringLiteral("Ciudad de Salida:"), fila(ciudad_salida, boton_detalle(gPo, "SpeedButton8", QStringLiteral("Agregar Ciudad")),
                                                         boton_detalle(gPo, "SpeedButton13", QStringLiteral("ditar Semi/Acoplado"))));
    auto* gPd = new QGroupBox(QStringLiteral("Pais de Destino"), p2);
    auto* fpd = new QFormLayout(gPd);
    // The entry city is the only field of this group with buttons; the customs offices and
    // operation places are plain combos, each in its own row.
    ciudad_entrada = nuevo_combo(gPd, "ciudad_entrada");
    aduana_entrada = nuevo_combo(gPd, "aduana_entrada");
    lugar_op_entrada = nuevo_combo(gPd, "lugar_op_entrada");
    aduana_destino = nuevo_combo(gPd, "aduana_destino");
    lugar_op_destino = nuevo_combo(gPd, "lugar_op_destino");
    fpd->addRow(QStringLiteral("Ciudad de Entrada:"), fila(ciudad_entrada, boton_detalle(gPd, "SpeedButton9", QStringLiteral("Agregar Ciudad")),
                                                          boton_detalle(gPd, "SpeedButton14", QStringLiteral("Modificar Ciudad"))));
    fpd->addRow(QStringLiteral("Aduana de Entrada:"), aduana_entrada);
    fpd->addRow(QStringLiteral("Lugar Op. Entrada:"), lugar_op_entrada);
    fpd->addRow(QStringLiteral("Aduana de Destino:"), aduana_destino);
    fpd->addRow(QStringLiteral("Lugar Op. Destino:"), lugar_op_destino);
    auto* gPaso = new QGroupBox(QStringLiteral("Paises de Paso"), p2);
    auto* lpp = new QVBoxLayout(gPaso);
    // After the country, three columns describe the entry and three the exit, in the same order:
    // city, customs office and operation place.
    paises_paso = nueva_lista(gPaso, "paises_paso",
                              {QStringLiteral("Pais"), QStringLiteral("Ciudad Entrada"), QStringLiteral("Aduana Entrada"),
                               QStringLiteral("Lugar Op. Entrada"), QStringLiteral("Ciudad Salida"), QStringLiteral("Aduana Salida"),
                               QStringLiteral("Lugar Op. Salida")});
    paises_paso->setMinimumHeight(90);
    lpp->addWidget(paises_paso);
    auto* gCel = new QGroupBox(QStringLiteral("Celular de Oficializacion"), p2);
    auto* fcel = new QFormLayout(gCel);
    celular = nueva_edicion(gCel, "celular", mic::kCelular, false);
    fcel->addRow(QStringLiteral("Nro. Celular:"), celular);
    l2->addWidget(BotonOEA, 0, 0);
    l2->addWidget(gRuta, 1, 0, 1, 2);
    l2->addWidget(gPo, 2, 0);
    // Takes two rows because it has five fields: the exit city and the mobile number stand at its
    // left, one above the other, and the countries of passage follow across both columns.
    l2->addWidget(gPd, 2, 1, 2, 1);
    l2->addWidget(gCel, 3, 0);
    l2->addWidget(gPaso, 4, 0, 1, 2);
}

// Makes the two lists of the page and the label below them, all empty; muestro_contenedores and
// Muestro_asos_contenedores fill them.
void TFrm_Manifiestos::creo_pagina_contenedores()
{
    QWidget* p3 = nueva_pagina(paginas, QStringLiteral("Contenedores"), "pagina_contenedores");
    auto* l3 = new QVBoxLayout(p3);
    // The rows are filled by position, so this order has to match the one in muestro_contenedores,
    // which also sizes columns 0 and 1 and aligns column 2 by number.
    contenedores = nueva_lista(p3, "contenedores",
                               {QStringLiteral("Numero"), QStringLiteral("Tipo"), QStringLiteral("Peso Bruto"), QStringLiteral("Precinto 1"),
                                QStringLiteral("Precinto 2"), QStringLiteral("Precinto 3")});
    // The container must stay in column 2: aso_elegida reads its number from there to find the
    // link of the selected row.
    asos_contenedores = nueva_lista(p3, "asos_contenedores",
                                    {QStringLiteral("Crt"), QStringLiteral("Linea"), QStringLiteral("Contenedor"),
                                     QStringLiteral("Bultos"), QStringLiteral("Operacion")});
    l3->addWidget(contenedores);
    l3->addWidget(new QLabel(QStringLiteral("Asociaciones con Lineas de Crt"), p3));
    l3->addWidget(asos_contenedores);
    resumen_contenedores = new QLabel(p3);
    resumen_contenedores->setObjectName(QStringLiteral("resumen_contenedores"));
    // The text names each container with its packages and may add a second line about an excess,
    // so it has to wrap instead of widening the page.
    resumen_contenedores->setWordWrap(true);
    l3->addWidget(resumen_contenedores);
}

void TFrm_Manifiestos::creo_documento_precedente()
{
    QWidget* p4 = nueva_pagina(paginas, QStringLiteral("Documento Precedente"), "documento_precedente");
    auto* l4 = new QVBoxLayout(p4);
    auto* ftd = new QFormLayout;
    tipo_doc_pre = nuevo_combo(p4, "tipo_doc_pre");
    // The blank first item means that no previous document has been chosen, and Qt makes it the
    // current one when the items enter an empty combo. MANIFIESTO is then index 1 and GEX index 2.
    tipo_doc_pre->addItems({QString(), QStringLiteral("MANIFIESTO"), QStringLiteral("GEX")});
    ftd->addRow(QStringLiteral("Tipo Doc Precedente:"), tipo_doc_pre);
    l4->addLayout(ftd);
    // The fields of each kind of document are in a frame of their own, this one for a manifest and
    // the next for a GEX, so a whole kind can be shown or hidden with one call. Both frames are
    // left visible here.
    panel_doc_pre_manif = new QFrame(p4);
    panel_doc_pre_manif->setObjectName(QStringLiteral("panel_doc_pre_manif"));
    auto* fpm = new QFormLayout(panel_doc_pre_manif);
    tipo_transp_pre = nuevo_combo(panel_doc_pre_manif, "tipo_transp_pre");
    // With no blank item, these two combos start on their first entry, so "VIA FERROVIARIA" and
    // "INGRESO" are current until another value is set.
    tipo_transp_pre->addItems({QStringLiteral("VIA FERROVIARIA"), QStringLiteral("VIA CARRETERA")});
    tipo_mic_doc_pre = nuevo_combo(panel_doc_pre_manif, "tipo_mic_doc_pre");
    tipo_mic_doc_pre->addItems({QStringLiteral("INGRESO"), QStringLiteral("SALIDA")});
    nro_mic_doc_pre = nueva_edicion(panel_doc_pre_manif, "nro_mic_doc_pre", mic::kNroMicDocPre, false);
    recinto_doc_pre = nueva_edicion(panel_doc_pre_manif, "recinto_doc_pre", mic::kDepoMicDocPre, false);
    fecha_doc_pre = nueva_edicion(panel_doc_pre_manif, "fecha_doc_pre", 0, false);
    mascara_fecha(fecha_doc_pre);
    fpm->addRow(QStringLiteral("Tipo de Transporte:"), tipo_transp_pre);
    fpm->addRow(QStringLiteral("Tipo de Manifiesto:"), tipo_mic_doc_pre);
    fpm->addRow(QStringLiteral("Nro DNA del Manifiesto:"), nro_mic_doc_pre);
    fpm->addRow(QStringLiteral("Recinto:"), recinto_doc_pre);
    fpm->addRow(QStringLiteral("Fecha:"), fecha_doc_pre);
    panel_doc_pre_gex = new QFrame(p4);
    panel_doc_pre_gex->setObjectName(QStringLiteral("panel_doc_pre_gex"));
    auto* fpg = new QFormLayout(panel_doc_pre_gex);
    gex_doc_pre = nueva_edicion(panel_doc_pre_gex, "gex_doc_pre", mic::kGexDocPre, false);
    fpg->addRow(QStringLiteral("Nro de Gex:"), gex_doc_pre);
    l4->addWidget(panel_doc_pre_manif);
    l4->addWidget(panel_doc_pre_gex);
    // Keeps the panels at the top of the page, also when one of them is hidden.
    l4->addStretch();
}

// Makes the row of buttons under the pages, outside them, so that it can be reached from each
// page. At the left go the seals, the DNA number, the PDF and the errors; after the stretch,
// "Aceptar" and "Cancelar".
void TFrm_Manifiestos::creo_pie(QVBoxLayout* todo)
{
    auto* pie = new QHBoxLayout;
    boton_precintos = new QPushButton(QStringLiteral("Precintos"), this);
    boton_precintos->setObjectName(QStringLiteral("boton_precintos"));
    // In a dialog a push button takes Enter when it has the focus unless this is turned off. It is
    // turned off here so that Enter stays with "Aceptar", the default button.
    boton_precintos->setAutoDefault(false);
    mal = new QPushButton(QStringLiteral("&Errores"), this);
    mal->setObjectName(QStringLiteral("mal"));
    mal->setAutoDefault(false);
    mal->setEnabled(false);
    // Hidden as well as disabled. The two states are separate: conecto_comandos_detalle enables
    // the button but does not show it.
    mal->hide();
    auto* panel_dna = new QFrame(this);
    panel_dna->setObjectName(QStringLiteral("dna"));
    auto* hd = new QHBoxLayout(panel_dna);
    // The frame only groups the label, the number and its button; without margins they line up
    // with the other buttons of the foot.
    hd->setContentsMargins(0, 0, 0, 0);
    nro = nueva_edicion(panel_dna, "nro", mic::kNumeroDna, true);
    // The number starts locked, and the small button beside it is the one offered to unlock it, as
    // its tooltip says.
    nro->setEnabled(false);
    rayo = new QToolButton(panel_dna);
    rayo->setObjectName(QStringLiteral("rayo"));
    rayo->setText(QStringLiteral("⚡"));
    rayo->setToolTip(QStringLiteral("Habilitar Nro DNA"));
    hd->addWidget(new QLabel(QStringLiteral("Nro DNA:"), panel_dna));
    hd->addWidget(nro);
    hd->addWidget(rayo);
    PanelPDF = new QFrame(this);
    PanelPDF->setObjectName(QStringLiteral("PanelPDF"));
    auto* hp = new QHBoxLayout(PanelPDF);
    hp->setContentsMargins(0, 0, 0, 0);
    sbVerPDF = new QToolButton(PanelPDF);
    sbVerPDF->setObjectName(QStringLiteral("sbVerPDF"));
    sbVerPDF->setToolTip(QStringLiteral("ver archivo pdf de origen"));
    sbVerPDF->setEnabled(false);
    hp->addWidget(sbVerPDF);
    hp->addWidget(new QLabel(QStringLiteral("Ver PDF original"), PanelPDF));
    // Hiding the frame hides its button and its label together, so showing the PDF option later
    // takes a single call.
    PanelPDF->hide();
    pie->addWidget(boton_precintos);
    pie->addWidget(panel_dna);
    pie->addWidget(PanelPDF);
    pie->addWidget(mal);
    pie->addStretch();
    ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("ok"));
    // The button that Enter presses when the focused control does not use the key itself; the
    // lists keep their Enter, as conecto_teclas_listas arranges.
    ok->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    pie->addWidget(ok);
    pie->addWidget(BitBtn2);
    todo->addLayout(pie);
}

void TFrm_Manifiestos::ordeno_tabulacion()
{
    // The header comes first, then the holder of the pages, the controls of the pages and last the
    // foot. A new control of a page belongs between `paginas` and `boton_precintos`, in the place
    // where Tab should reach it. The small buttons beside the fields are not here, as they answer
    // to keys in those fields.
    QWidget* orden[] = {numero, tipo, empresa, tipotransporte, fecha, dias, fecha_llegada, fecha_emision, paginas,
                        paisorigen, partida, paisdestino, destino, mat_trac, choferes, mat_ac, cmbSegundoChofer,
                        txtCantidadPasajeros, ingreso, salida, empresa_crt, crts, lista, lineas, fecha_ofi, hora_ofi,
                        chkOficializar, oficializaWeb, ruta, ciudad_salida, ciudad_entrada, aduana_entrada,
                        lugar_op_entrada, aduana_destino, lugar_op_destino, celular, paises_paso, BotonOEA,
                        contenedores, asos_contenedores, tipo_doc_pre, tipo_transp_pre, tipo_mic_doc_pre,
                        nro_mic_doc_pre, recinto_doc_pre, fecha_doc_pre, gex_doc_pre, boton_precintos, nro, rayo, mal,
                        sbVerPDF, ok, BitBtn2};
    // setTabOrder puts its second control right after the first, so the pairs overlap and go in
    // order: numero and tipo, then tipo and empresa. Taken in another order, a later call could
    // undo an earlier one.
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);
    // A text box of several lines would otherwise take Tab as a character to insert, and the
    // keyboard could not leave the route with that key.
    ruta->setTabChangesFocus(true);
}

}  // namespace dravolt
