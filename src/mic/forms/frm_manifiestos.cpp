// The editor's construction, its load from gl_mic, the keys and drops it takes, and the
// way out without saving. Each page's commands are in the frm_manifiestos_*.cpp beside this.
#include "mic/forms/frm_manifiestos.h"

#include "base/fechas.h"
#include "base/mensajes.h"
#include "database/te_config.h"
#include "widgets/aviso_cambios.h"
#include "widgets/items_combo.h"
#include "widgets/listviewex.h"
#include "widgets/memo_limitado.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "parties/te_tipo_transp.h"
#include "crt/forms/utiles_consolidado.h"
#include "crt/forms/utiles_crt.h"
#include "crt/te_crt.h"
#include "crt/te_mic_crt_imagenes.h"
#include "mic/forms/frm_manifiestos_comun.h"
#include "mic/te_mic.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace dravolt {

using namespace manifiestos;

namespace {

// A button of the detail pages, whose command is not there yet.
QToolButton* boton_detalle(QWidget* padre, const char* nombre, const QString& ayuda)
{
    auto* b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setText(QStringLiteral("..."));
    b->setToolTip(ayuda);
    b->setAutoRaise(true);
    b->setEnabled(false);
    return b;
}

// The editor filling itself for a manifest while it lives: its handlers do not read again what
// the same fill read.
class LlenoSinRepetir {
public:
    // `al_terminar` runs when the fill ends, however it ends.
    explicit LlenoSinRepetir(bool& llenando, std::function<void()> al_terminar = {})
        : m_llenando(llenando), m_al_terminar(std::move(al_terminar))
    {
        m_llenando = true;
    }
    ~LlenoSinRepetir()
    {
        m_llenando = false;
        if (m_al_terminar)
            m_al_terminar();
    }
    LlenoSinRepetir(const LlenoSinRepetir&) = delete;
    LlenoSinRepetir& operator=(const LlenoSinRepetir&) = delete;

private:
    bool& m_llenando;
    std::function<void()> m_al_terminar;
};

// The bytes of values appended one after the other (a text with its length first): equal
// sequences of values give equal bytes, without a stream's per-value work.
class Huella {
public:
    template <typename T>
    Huella& operator<<(const T& v)
    {
        static_assert(std::is_arithmetic_v<T>);
        m_bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    Huella& operator<<(const QString& t)
    {
        *this << static_cast<qint64>(t.size());
        m_bytes.append(reinterpret_cast<const char*>(t.constData()), t.size() * static_cast<qsizetype>(sizeof(QChar)));
        return *this;
    }
    QByteArray bytes() && { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

// Everything of the manifest the lines grid and the containers grids show, to tell whether a
// refill would show the same rows.
QByteArray detalle_mostrado(const mic& m)
{
    Huella s;
    s << m.crts.Count();
    for (int i = 0; i < m.crts.Count(); ++i) {
        const Mic_CRT& c = *m.crts.get_item(i);
        s << c.cod_crt << c.numero_crt << c.numero_dna;
        const mic_crt_imagen* img = c.imagenes.get_imagen_ultima();
        s << (img != nullptr) << (img ? img->imagen : 0) << (img ? img->secuencial : 0) << c.lineas.Count();
        for (int j = 0; j < c.lineas.Count(); ++j) {
            const Mic_linea& l = *c.lineas.get_item(j);
            s << l.linea << l.bultos << l.pesobruto << l.valor << l.numerado << l.operacion << l.Asoc_Cont.Count();
            for (int k = 0; k < l.Asoc_Cont.Count(); ++k) {
                const aso_linea_conten& a = *l.Asoc_Cont.get_item(k);
                s << a.contenedor << a.bultos << a.operacion;
            }
        }
    }
    s << m.Contenedores.Count();
    for (int i = 0; i < m.Contenedores.Count(); ++i) {
        const Contenedor& c = *m.Contenedores.get_item(i);
        s << c.numero << c.tamano << c.Peso_Bruto << c.precinto1 << c.precinto2 << c.precinto3;
    }
    return std::move(s).bytes();
}

}  // namespace

TFrm_Manifiestos::TFrm_Manifiestos(QWidget* parent) : QDialog(parent)
{
    creo_controles();
    m_inicial.guardo(*this);
    // Filled again by FormCreate at every reset (or emptied when their list has no source): a
    // list that did not change since the last manifest is kept as it is.
    m_listas_conservadas = {tipotransporte, paisorigen, paisdestino, mat_trac, mat_ac, choferes, cmbSegundoChofer, ingreso, salida,
                            empresa_crt, crts};
    for (QComboBox* c : m_listas_conservadas)
        m_inicial.conservo_lista(c);
    m_inicial.conservo_texto(ruta);   // FormCreate shows the manifest's itinerary
    m_crt_al_abrir = gl_crt ? gl_crt->ID() : 0;
    sin_errores([this] { FormCreate(); });
    aviso = new AvisoCambios(this);
}

TFrm_Manifiestos::~TFrm_Manifiestos() = default;

void TFrm_Manifiestos::creo_controles()
{
    setObjectName(QStringLiteral("Frm_Manifiestos"));
    setWindowTitle(QStringLiteral("Manifiestos"));
    auto* todo = new QVBoxLayout(this);

    // Header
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
    cab->addLayout(ff, 1, 4, 1, 2);
    todo->addLayout(cab);

    // The carried CRTs that wait for their freight split, and the boxes the manifest would
    // print empty, named between the header and the pages: seen on every page, however far a
    // page is scrolled. They are made before the pages on purpose. The tab order below hands the
    // pages' controls to the page holder's tab bar, and Qt takes as the holder's controls only
    // the unbroken run of its descendants in the focus chain, which follows the order of making:
    // a control of the window made among the pages' controls would cut that run, and Tab would
    // go round the first controls and never into the page. Plain labels, they never take the
    // keyboard.
    const auto aviso_nuevo = [this, todo](const char* nombre) {
        auto* a = new QLabel(this);
        a->setObjectName(QString::fromLatin1(nombre));
        a->setWordWrap(true);
        a->setFrameShape(QFrame::StyledPanel);
        a->setMargin(4);
        a->setFocusPolicy(Qt::NoFocus);
        a->setTextInteractionFlags(Qt::NoTextInteraction);
        a->hide();
        todo->addWidget(a);
        return a;
    };
    aviso_desglose = aviso_nuevo("aviso_desglose");
    aviso_casillas = aviso_nuevo("aviso_casillas");

    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    todo->addWidget(paginas, 1);
    auto pagina = [this](const QString& titulo, const char* nombre) {
        auto* area = new QScrollArea;
        area->setObjectName(QString::fromLatin1(nombre));
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        auto* w = new QWidget;
        area->setWidget(w);
        paginas->addTab(area, titulo);
        return w;
    };

    // ---- "Datos generales" ----
    QWidget* p1 = pagina(QStringLiteral("Datos generales"), "datos_generales");
    auto* l1 = new QGridLayout(p1);
    auto* gOrigen = new QGroupBox(QStringLiteral("Origen del Viaje"), p1);
    auto* fo = new QFormLayout(gOrigen);
    paisorigen = nuevo_combo(gOrigen, "paisorigen");
    partida = nuevo_combo(gOrigen, "partida");
    fo->addRow(QStringLiteral("Pais de Origen:"), paisorigen);
    auto* fp = new QHBoxLayout;
    fp->addWidget(partida, 1);
    fp->addWidget(boton_detalle(gOrigen, "boton_nueva_ciudad_partida", QStringLiteral("Agregar Ciudad")));
    fp->addWidget(boton_detalle(gOrigen, "SpeedButton11", QStringLiteral("Modificar Ciudad")));
    fo->addRow(QStringLiteral("Lugar de Partida:"), fp);
    auto* gDestino = new QGroupBox(QStringLiteral("Destino del Viaje"), p1);
    auto* fd = new QFormLayout(gDestino);
    paisdestino = nuevo_combo(gDestino, "paisdestino");
    destino = nuevo_combo(gDestino, "destino");
    fd->addRow(QStringLiteral("Pais de Destino:"), paisdestino);
    auto* fdd = new QHBoxLayout;
    fdd->addWidget(destino, 1);
    fdd->addWidget(boton_detalle(gDestino, "SpeedButton6", QStringLiteral("Agregar Ciudad")));
    fdd->addWidget(boton_detalle(gDestino, "SpeedButton12", QStringLiteral("Modificar Ciudad")));
    fd->addRow(QStringLiteral("Lugar de Destino:"), fdd);
    auto* gMedio = new QGroupBox(QStringLiteral("Medio de Transporte"), p1);
    auto* fm = new QFormLayout(gMedio);
    mat_trac = nuevo_combo(gMedio, "mat_trac");
    choferes = nuevo_combo(gMedio, "choferes");
    mat_ac = nuevo_combo(gMedio, "mat_ac");
    cmbSegundoChofer = nuevo_combo(gMedio, "cmbSegundoChofer");
    txtCantidadPasajeros = nueva_edicion(gMedio, "txtCantidadPasajeros", 2, false);
    solo_digitos(txtCantidadPasajeros, 2);
    auto fila = [](QWidget* c, QToolButton* a, QToolButton* b) {
        auto* h = new QHBoxLayout;
        h->addWidget(c, 1);
        h->addWidget(a);
        h->addWidget(b);
        return h;
    };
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
    auto* gAduanas = new QGroupBox(QStringLiteral("Aduanas del Viaje"), p1);
    auto* fa = new QFormLayout(gAduanas);
    ingreso = nuevo_combo(gAduanas, "ingreso");
    salida = nuevo_combo(gAduanas, "salida");
    transito = new QCheckBox(QStringLiteral("Transito Aduanero"), gAduanas);
    transito->setObjectName(QStringLiteral("transito"));
    transito->hide();
    fa->addRow(QStringLiteral("Aduana de Ingreso:"), ingreso);
    fa->addRow(QStringLiteral("Aduana de Salida:"), salida);
    fa->addRow(transito);
    auto* gCrts = new QGroupBox(QStringLiteral("Crts Afectados"), p1);
    auto* lc = new QGridLayout(gCrts);
    empresa_crt = nuevo_combo(gCrts, "empresa_crt");
    crts = nuevo_combo(gCrts, "crts");
    lista = nueva_lista(gCrts, "lista", {QStringLiteral("Linea"), QStringLiteral("Mercaderia")});
    lista->setDragEnabled(true);
    lista->setDragDropMode(QAbstractItemView::DragOnly);
    lista->setMinimumHeight(110);
    lineas = nueva_lista(gCrts, "lineas",
                         {QStringLiteral("Numero"), QStringLiteral("Dna"), QStringLiteral("Linea"), QStringLiteral("Mercaderia"),
                          QStringLiteral("Cant. Bultos"), QStringLiteral("Peso"), QStringLiteral("Valor"), QStringLiteral("Imagen"),
                          QStringLiteral("Sec. imagen")});
    lineas->setAcceptDrops(true);
    lineas->viewport()->setAcceptDrops(true);
    lineas->setDropIndicatorShown(true);
    lineas->setRootIsDecorated(false);
    lineas->setMinimumHeight(110);
    for (int c : {1, 2, 4, 5, 6, 7, 8})
        lineas->setTagColumna(c, 1);
    lc->addWidget(new QLabel(QStringLiteral("Empresa:"), gCrts), 0, 0);
    lc->addWidget(empresa_crt, 0, 1);
    lc->addWidget(new QLabel(QStringLiteral("Crt:"), gCrts), 1, 0);
    lc->addWidget(crts, 1, 1);
    lc->addWidget(lista, 2, 0, 1, 2);
    lc->addWidget(lineas, 0, 2, 3, 1);
    lc->setColumnStretch(2, 3);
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
    QuemarTodo1->setVisible(false);
    Imagenes1 = item_menu(menuPopup, "Imagenes1", QStringLiteral("Imagenes"));
    grupo_oficializacion = new QGroupBox(QStringLiteral("Oficializacion"), p1);
    grupo_oficializacion->setObjectName(QStringLiteral("grupo_oficializacion"));
    auto* fof = new QHBoxLayout(grupo_oficializacion);
    fecha_ofi = nueva_edicion(grupo_oficializacion, "fecha_ofi", 0, false);
    fecha_ofi->setInputMask(QStringLiteral("99/99/9999;_"));
    hora_ofi = nueva_edicion(grupo_oficializacion, "hora_ofi", 0, false);
    hora_ofi->setInputMask(QStringLiteral("99:99:99;_"));
    chkOficializar = new QCheckBox(QStringLiteral("Oficializar Lastre"), grupo_oficializacion);
    chkOficializar->setObjectName(QStringLiteral("chkOficializar"));
    fof->addWidget(new QLabel(QStringLiteral("Fecha:"), grupo_oficializacion));
    fof->addWidget(fecha_ofi);
    fof->addWidget(new QLabel(QStringLiteral("Hora:"), grupo_oficializacion));
    fof->addWidget(hora_ofi);
    fof->addWidget(chkOficializar);
    oficializaWeb = new QCheckBox(QStringLiteral("Oficializar Via Web"), p1);
    oficializaWeb->setObjectName(QStringLiteral("oficializaWeb"));
    l1->addWidget(gOrigen, 0, 0);
    l1->addWidget(gDestino, 0, 1);
    l1->addWidget(gMedio, 1, 0);
    l1->addWidget(gAduanas, 1, 1);
    l1->addWidget(gCrts, 2, 0, 1, 2);
    auto* fofi = new QHBoxLayout;
    fofi->addWidget(grupo_oficializacion);
    fofi->addWidget(oficializaWeb);
    fofi->addStretch();
    l1->addLayout(fofi, 3, 0, 1, 2);

    // ---- "Ruta del Viaje" ----
    QWidget* p2 = pagina(QStringLiteral("Ruta del Viaje"), "ruta_viaje");
    auto* l2 = new QGridLayout(p2);
    BotonOEA = new QPushButton(QStringLiteral("Operadores Economicos Autorizados"), p2);
    BotonOEA->setObjectName(QStringLiteral("BotonOEA"));
    BotonOEA->setEnabled(false);
    auto* gRuta = new QGroupBox(QStringLiteral("Descripcion de Itinerario de la Ruta"), p2);
    auto* lr = new QVBoxLayout(gRuta);
    ruta = new MemoLimitado(kLargoMaximoRuta, gRuta);
    ruta->setObjectName(QStringLiteral("ruta"));
    ruta->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ruta->setMaximumHeight(90);
    lr->addWidget(ruta);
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
    l2->addWidget(gPd, 2, 1, 2, 1);
    l2->addWidget(gCel, 3, 0);
    l2->addWidget(gPaso, 4, 0, 1, 2);

    // ---- "Contenedores" ----
    QWidget* p3 = pagina(QStringLiteral("Contenedores"), "pagina_contenedores");
    auto* l3 = new QVBoxLayout(p3);
    contenedores = nueva_lista(p3, "contenedores",
                               {QStringLiteral("Numero"), QStringLiteral("Tipo"), QStringLiteral("Peso Bruto"), QStringLiteral("Precinto 1"),
                                QStringLiteral("Precinto 2"), QStringLiteral("Precinto 3")});
    asos_contenedores = nueva_lista(p3, "asos_contenedores",
                                    {QStringLiteral("Crt"), QStringLiteral("Linea"), QStringLiteral("Contenedor"),
                                     QStringLiteral("Bultos"), QStringLiteral("Operacion")});
    l3->addWidget(contenedores);
    l3->addWidget(new QLabel(QStringLiteral("Asociaciones con Lineas de Crt"), p3));
    l3->addWidget(asos_contenedores);
    resumen_contenedores = new QLabel(p3);
    resumen_contenedores->setObjectName(QStringLiteral("resumen_contenedores"));
    resumen_contenedores->setWordWrap(true);
    l3->addWidget(resumen_contenedores);

    // ---- "Documento Precedente" ----
    QWidget* p4 = pagina(QStringLiteral("Documento Precedente"), "documento_precedente");
    auto* l4 = new QVBoxLayout(p4);
    auto* ftd = new QFormLayout;
    tipo_doc_pre = nuevo_combo(p4, "tipo_doc_pre");
    tipo_doc_pre->addItems({QString(), QStringLiteral("MANIFIESTO"), QStringLiteral("GEX")});
    ftd->addRow(QStringLiteral("Tipo Doc Precedente:"), tipo_doc_pre);
    l4->addLayout(ftd);
    panel_doc_pre_manif = new QFrame(p4);
    panel_doc_pre_manif->setObjectName(QStringLiteral("panel_doc_pre_manif"));
    auto* fpm = new QFormLayout(panel_doc_pre_manif);
    tipo_transp_pre = nuevo_combo(panel_doc_pre_manif, "tipo_transp_pre");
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
    l4->addStretch();

    // ---- Foot ----
    auto* pie = new QHBoxLayout;
    boton_precintos = new QPushButton(QStringLiteral("Precintos"), this);
    boton_precintos->setObjectName(QStringLiteral("boton_precintos"));
    boton_precintos->setAutoDefault(false);
    mal = new QPushButton(QStringLiteral("&Errores"), this);
    mal->setObjectName(QStringLiteral("mal"));
    mal->setAutoDefault(false);
    mal->setEnabled(false);
    mal->hide();
    auto* panel_dna = new QFrame(this);
    panel_dna->setObjectName(QStringLiteral("dna"));
    auto* hd = new QHBoxLayout(panel_dna);
    hd->setContentsMargins(0, 0, 0, 0);
    nro = nueva_edicion(panel_dna, "nro", mic::kNumeroDna, true);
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
    PanelPDF->hide();
    pie->addWidget(boton_precintos);
    pie->addWidget(panel_dna);
    pie->addWidget(PanelPDF);
    pie->addWidget(mal);
    pie->addStretch();
    ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    pie->addWidget(ok);
    pie->addWidget(BitBtn2);
    todo->addLayout(pie);
    resize(1280, 700);
    setMaximumHeight(728);

    QWidget* orden[] = {numero, tipo, empresa, tipotransporte, fecha, dias, fecha_llegada, fecha_emision, paginas,
                        paisorigen, partida, paisdestino, destino, mat_trac, choferes, mat_ac, cmbSegundoChofer,
                        txtCantidadPasajeros, ingreso, salida, empresa_crt, crts, lista, lineas, fecha_ofi, hora_ofi,
                        chkOficializar, oficializaWeb, ruta, ciudad_salida, ciudad_entrada, aduana_entrada,
                        lugar_op_entrada, aduana_destino, lugar_op_destino, celular, paises_paso, BotonOEA,
                        contenedores, asos_contenedores, tipo_doc_pre, tipo_transp_pre, tipo_mic_doc_pre,
                        nro_mic_doc_pre, recinto_doc_pre, fecha_doc_pre, gex_doc_pre, boton_precintos, nro, rayo, mal,
                        sbVerPDF, ok, BitBtn2};
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);
    ruta->setTabChangesFocus(true);

    // ---- Handlers ----
    auto cambio = [this] { marco_cambio(); };
    for (QComboBox* c : {partida, destino, ingreso, salida}) {
        connect(c, &QComboBox::activated, this, cambio);
        connect(c, &QComboBox::activated, this, [this] { if (!cargando) armo_ruta(); });
    }
    for (QComboBox* c : {paisorigen, paisdestino, mat_trac, mat_ac, choferes, cmbSegundoChofer, ciudad_salida, ciudad_entrada,
                         aduana_entrada, aduana_destino, lugar_op_entrada, lugar_op_destino, tipo_doc_pre, tipo_transp_pre,
                         tipo_mic_doc_pre, empresa})
        connect(c, &QComboBox::activated, this, cambio);
    for (QLineEdit* e : {fecha, fecha_llegada, fecha_emision, dias, nro_mic_doc_pre, recinto_doc_pre, fecha_doc_pre, gex_doc_pre})
        connect(e, &QLineEdit::textEdited, this, cambio);
    connect(ruta, &QPlainTextEdit::textChanged, this, cambio);
    connect(ruta, &QPlainTextEdit::textChanged, this, [this] { muestro_espacio_ruta(); });
    ruta->installEventFilter(this);
    // The box and its type depend on the cover the company prints to the destination country.
    for (QComboBox* c : {empresa, paisdestino})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { muestro_espacio_ruta(); });
    connect(numero, &QLineEdit::textChanged, this, [this] {
        if (cargando || !gl_mic)
            return;
        gl_mic->tiene_cambios = true;
        gl_mic->numero_automatico = 0;
    });
    connect(paisorigen, &QComboBox::activated, this, [this] { paisorigenChange(); });
    connect(paisdestino, &QComboBox::activated, this, [this] {
        paisdestinoChange();
        propongo_numero(true);
    });
    connect(empresa, &QComboBox::activated, this, [this] {
        empresaChange();
        empresaExit();
    });
    connect(aduana_entrada, &QComboBox::activated, this, [this] { aduanaChange(aduana_entrada, lugar_op_entrada); });
    connect(aduana_destino, &QComboBox::activated, this, [this] { aduanaChange(aduana_destino, lugar_op_destino); });
    connect(mat_trac, &QComboBox::activated, this, [this] { mat_tracChange(); });
    connect(choferes, &QComboBox::activated, this, [this] { choferesChange(); });
    connect(tipo_doc_pre, &QComboBox::currentIndexChanged, this, [this] { tipo_doc_preChange(); });
    connect(rayo, &QToolButton::clicked, this, [this] { nro->setEnabled(true); nro->setFocus(); });
    connect(nro, &QLineEdit::textEdited, this, [this] { if (!cargando && gl_mic) gl_mic->numero_dna = nro->text().trimmed(); });
    connect(oficializaWeb, &QCheckBox::clicked, this, [this] { if (gl_mic) gl_mic->OficializaWeb = oficializaWeb->isChecked(); });
    connect(empresa_crt, &QComboBox::activated, this, [this] { empresa_crtChange(); });
    connect(crts, &QComboBox::activated, this, [this] { crtsChange(); });
    connect(lineas, &QTreeWidget::itemDoubleClicked, this, [this] { Modificar2Click(); });
    connect(Modificar2, &QAction::triggered, this, [this] { Modificar2Click(); });
    connect(Eliminar2, &QAction::triggered, this, [this] { Eliminar2Click(); });
    connect(ModificarCRT1, &QAction::triggered, this, [this] { ModificarCRT1Click(); });
    connect(numera_manual, &QAction::triggered, this, [this] { numera_manualClick(); });
    connect(Numerada1, &QAction::triggered, this, [this] { Numerada1Click(true); });
    connect(NoNUmerada1, &QAction::triggered, this, [this] { Numerada1Click(false); });
    connect(Imagenes1, &QAction::triggered, this, [this] { Imagenes1Click(); });
    connect(QuemarTodo1, &QAction::triggered, this, [this] { QuemarTodo1Click(); });
    connect(menuPopup, &QMenu::aboutToShow, this, [this] {
        numera_manual->setVisible(gl_mic && gl_mic->numerado);
        Imagenes1->setEnabled(gl_mic && !gl_mic->numero_dna.trimmed().isEmpty());
    });
    connect(ok, &QPushButton::clicked, this, [this] { okClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_Manifiestos::reject);
    for (QLineEdit* e : {fecha, fecha_llegada, fecha_emision})
        e->installEventFilter(this);
    lista->installEventFilter(this);
    lineas->installEventFilter(this);
    lineas->viewport()->installEventFilter(this);
    conecto_detalle();
}

void TFrm_Manifiestos::marco_cambio()
{
    if (cargando)
        return;
    marco_cabecera();
    aviso->marco();
}

void TFrm_Manifiestos::marco_cabecera()
{
    if (!cargando && gl_mic)
        gl_mic->tiene_cambios = true;
}

void TFrm_Manifiestos::FormCreate()
{
    if (!gl_mic)
        return;
    mic& m = *gl_mic;
    const LlenoSinRepetir llenando(m_llenando);
    alta = true;
    cambiarNumero = true;
    empresaAnterior = 0;
    m_propuesto = {};
    cargando = true;
    tipo->addItem(QStringLiteral("INGRESO"), 0);
    tipo->addItem(QStringLiteral("EGRESO"), 1);
    tipo->addItem(QStringLiteral("INTERNACIONAL"), 2);
    tipo->setCurrentIndex(-1);
    if (gl_tipo_transp)
        lleno(tipotransporte, [](ListaItems& l) { gl_tipo_transp->cargo_combo_dravoltre(l); }, false, false);
    else
        tipotransporte->clear();
    if (tipotransporte->count() <= 1) {
        tipotransporte->hide();
        tipotransporte->setCurrentIndex(tipotransporte->count() == 1 ? 0 : -1);
    }
    if (gl_paises) {
        lleno_par(paisorigen, paisdestino, [](ListaItems& l) { gl_paises->cargo_combo_tipo_1(l); }, true, false, false);
    } else {
        paisorigen->clear();
        paisdestino->clear();
    }
    if (gl_camiones)
        lleno(mat_trac, [](ListaItems& l) { gl_camiones->cargo_combo(l); }, true, false);
    else
        mat_trac->clear();
    if (gl_semis)
        lleno(mat_ac, [](ListaItems& l) { gl_semis->cargo_combo(l); }, true, true);
    else
        mat_ac->clear();
    if (gl_chofer) {
        lleno_par(choferes, cmbSegundoChofer, [](ListaItems& l) { gl_chofer->cargo_combo(l); }, true, false, true);
    } else {
        choferes->clear();
        cmbSegundoChofer->clear();
    }
    lleno_empresas(empresa);
    empresa->setCurrentIndex(empresa->findText(gl_empresa_def, Qt::MatchExactly));
    empresaChange();
    if (gl_aduanas) {
        lleno_par(ingreso, salida, [](ListaItems& l) { gl_aduanas->CargoCombo(l, kPaisLocal); }, true, true, true);
    } else {
        ingreso->clear();
        salida->clear();
    }
    if (es_fecha_cero(m.fecha_llegada))
        m.fecha_llegada = m.fecha_cruce.addDays(1);
    if (es_fecha_cero(m.fecha_emision))
        m.fecha_emision = m.fecha_cruce;
    muestro_fecha_mascara(fecha, m.fecha_cruce);
    muestro_fecha_mascara(fecha_llegada, m.fecha_llegada);
    muestro_fecha_mascara(fecha_emision, m.fecha_emision);
    pongo_texto(ruta, junto_ruta(m.ruta1, m.ruta2, m.ruta3));   // empty for a new manifest
    paginas->setCurrentIndex(0);
    empresaExit();
    dias->setText(QString::number(m.dias));
    tipo_doc_preChange();
    cargando = false;
    CaminoPDF.clear();
    grupo_oficializacion->setVisible(m.numerado && m.crts.Count() == 0);
    if (m.id() == 0) {
        oficializaWeb->setChecked(!(gl_config && gl_config->noEnvioWebLastre));
        m.OficializaWeb = oficializaWeb->isChecked();
    }
    mostrar_crt_afectados();
    muestro_contenedores();
    muestro_paises_paso();
    sin_errores([&] { m_detalle_al_crear = detalle_mostrado(m); });
}

void TFrm_Manifiestos::Cargo_form()
{
    if (!gl_mic)
        return;
    mic& m = *gl_mic;
    // What FormCreate read for this manifest is read no more; after this fill, everything is
    // read anew.
    const LlenoSinRepetir llenando(m_llenando, [this] { m_leido = {}; });
    cargando = true;
    m_propuesto = {};   // the manifest's own driver and trailer are its choice
    elijo_cod(empresa, m.empresa);
    empresaChange();
    elijo_cod(tipo, m.tipo);
    if (tipotransporte->isVisible() || tipotransporte->count() > 1)
        elijo_cod(tipotransporte, m.tipo_transp);
    elijo_cod(paisorigen, m.pais_origen);
    paisorigenChange();
    elijo_cod(partida, m.ciudad_partida);
    elijo_cod(ciudad_salida, m.ciudad_salida);
    elijo_cod(paisdestino, m.pais_destino);
    paisdestinoChange();
    elijo_cod(destino, m.ciudad_destino);
    elijo_cod(ciudad_entrada, m.ciudad_entrada);
    elijo_cod(aduana_entrada, m.aduana_entrada);
    aduanaChange(aduana_entrada, lugar_op_entrada);
    elijo_cod(lugar_op_entrada, m.lugar_op_entrada);
    elijo_cod(aduana_destino, m.aduana_destino);
    aduanaChange(aduana_destino, lugar_op_destino);
    elijo_cod(lugar_op_destino, m.lugar_op_destino);
    if (es_fecha_cero(m.fecha_llegada))
        m.fecha_llegada = m.fecha_cruce.addDays(1);
    if (es_fecha_cero(m.fecha_emision))
        m.fecha_emision = m.fecha_cruce;
    muestro_fecha_mascara(fecha, m.fecha_cruce);
    muestro_fecha_mascara(fecha_llegada, m.fecha_llegada);
    muestro_fecha_mascara(fecha_emision, m.fecha_emision);
    dias->setText(QString::number(m.dias));
    elijo_cod(mat_trac, m.camion);
    elijo_cod(mat_ac, m.semi);
    elijo_cod(choferes, m.chofer);
    elijo_cod(cmbSegundoChofer, m.segundoChofer);
    muestro_aviso_casillas();
    txtCantidadPasajeros->setText(m.cantidadPasajeros ? QString::number(m.cantidadPasajeros) : QString());
    elijo_cod(ingreso, m.aduana_ingreso);
    elijo_cod(salida, m.aduana_partida);
    // empresaChange just filled the CRTs of the company it chose: filled again only when this
    // choice differs.
    const int empresa_crt_antes = empresa_crt->currentIndex();
    elijo_cod(empresa_crt, m.empresa);
    if (empresa_crt->currentIndex() != empresa_crt_antes)
        empresa_crtChange();
    nro->setText(m.numero_dna);
    if (m.mic_aut == 1) {
        QPalette p = nro->palette();
        p.setColor(QPalette::Base, kPlata);
        nro->setPalette(p);
        rayo->hide();
    }
    sin_errores([&] { mal->setVisible(m.id() > 0 && m.tiene_errores(m.id())); });
    pongo_texto(ruta, junto_ruta(m.ruta1, m.ruta2, m.ruta3));
    m_ruta_mostrada = ruta->toPlainText();
    m_ruta_guardada = {m.ruta1, m.ruta2, m.ruta3};
    m_ruta_propuesta.olvido();   // the manifest's own itinerary is its choice too
    transito->setChecked(m.transito);
    celular->setText(m.celular);
    tipo_doc_pre->setCurrentIndex(m.tipo_doc_pre >= 0 && m.tipo_doc_pre < 3 ? m.tipo_doc_pre : 0);
    tipo_doc_preChange();
    if (gl_tipo_transp)
        tipo_transp_pre->setCurrentIndex(tipo_transp_pre->findText(gl_tipo_transp->doy_nombre(m.tipo_transp_doc_pre), Qt::MatchExactly));
    tipo_mic_doc_pre->setCurrentIndex(m.tipo_mic_doc_pre >= 0 && m.tipo_mic_doc_pre < 2 ? m.tipo_mic_doc_pre : -1);
    nro_mic_doc_pre->setText(m.nro_mic_doc_pre);
    recinto_doc_pre->setText(m.depo_mic_doc_pre);
    muestro_fecha_mascara(fecha_doc_pre, m.fecha_mic_doc_pre);
    gex_doc_pre->setText(m.gex_doc_pre);
    empresaExit();
    {
        const QSignalBlocker b(numero);
        numero->setText(m.numero);
    }
    // The editor was just made from this same manifest: its lines and containers are shown.
    QByteArray detalle;
    if (!m_detalle_al_crear.isEmpty())
        sin_errores([&] { detalle = detalle_mostrado(m); });
    if (detalle.isEmpty() || detalle != m_detalle_al_crear) {
        mostrar_crt_afectados();
        muestro_contenedores();
    }
    m_detalle_al_crear.clear();
    muestro_paises_paso();
    cargando = false;
    PanelPDF->setVisible(!CaminoPDF.isEmpty());
    grupo_oficializacion->setVisible(m.numerado && m.crts.Count() == 0);
    if (m.numerado && m.crts.Count() == 0 && m.FechaOficializacion.size() >= 14) {
        const QString& f = m.FechaOficializacion;
        fecha_ofi->setText(f.mid(6, 2) + QLatin1Char('/') + f.mid(4, 2) + QLatin1Char('/') + f.left(4));
        hora_ofi->setText(f.mid(8, 2) + QLatin1Char(':') + f.mid(10, 2) + QLatin1Char(':') + f.mid(12, 2));
    }
    MostrarOficializaWeb();
}

void TFrm_Manifiestos::MostrarOficializaWeb()
{
    if (!gl_mic)
        return;
    if (lineas->topLevelItemCount() > 0) {
        oficializaWeb->hide();
        oficializaWeb->setChecked(false);
        gl_mic->OficializaWeb = false;
    } else {
        oficializaWeb->show();
        oficializaWeb->setChecked(gl_mic->OficializaWeb);
        oficializaWeb->setEnabled(!gl_mic->numerado);
    }
}

void TFrm_Manifiestos::tipo_doc_preChange()
{
    const int i = tipo_doc_pre->currentIndex();
    panel_doc_pre_manif->setVisible(i == 1);
    panel_doc_pre_gex->setVisible(i == 2);
}

bool TFrm_Manifiestos::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == ruta && evento->type() == QEvent::FocusOut) {
        const auto motivo = static_cast<QFocusEvent*>(evento)->reason();
        // Leaving by the keyboard or for another field; not when the window loses the focus, and
        // not for "Aceptar" (which refuses it itself) or "Cancelar" (always free to close).
        if (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason || motivo == Qt::MouseFocusReason
            || motivo == Qt::ShortcutFocusReason || motivo == Qt::OtherFocusReason)
            QTimer::singleShot(0, this, [this] { rechazo_ruta_al_salir(); });
    }
    if (evento->type() == QEvent::MouseButtonDblClick) {
        if (objeto == fecha || objeto == fecha_llegada || objeto == fecha_emision) {
            muestro_fecha_mascara(static_cast<QLineEdit*>(objeto), QDate::currentDate());
            marco_cambio();
            return true;
        }
    }
    if (objeto == lineas->viewport()) {
        if (evento->type() == QEvent::DragEnter || evento->type() == QEvent::DragMove) {
            auto* e = static_cast<QDropEvent*>(evento);
            if (e->source() == lista && lineasDragOver())
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        if (evento->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(evento);
            if (e->source() == lista) {
                e->acceptProposedAction();
                lineasDragDrop();
            }
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFrm_Manifiestos::reject()
{
    // Asks only after a change the user made (typed, chosen, or a detail command that changed
    // something); the header's change flag alone also follows cancelled dialogs.
    if (!aviso->puedo_cerrar())
        return;
    // Nothing of the manifest stays: gl_mic and gl_crt as when the editor opened.
    if (gl_mic)
        sin_errores([&] {
            const int cod = gl_mic->id();
            if (cod > 0)
                gl_mic->cargo(cod);
            else
                gl_mic->inicializo();
        });
    if (gl_crt)
        sin_errores([&] {
            if (m_crt_al_abrir > 0)
                gl_crt->cargo(m_crt_al_abrir);
            else
                gl_crt->inicializo();
        });
    QDialog::reject();
}

void TFrm_Manifiestos::reinicio()
{
    cargando = true;
    if (!gl_mic) {   // FormCreate fills nothing
        for (QComboBox* c : m_listas_conservadas)
            c->clear();
        const QSignalBlocker b(ruta);
        pongo_texto(ruta, QString());
    }
    for (TListViewEx* l : {lista, lineas, paises_paso, contenedores, asos_contenedores})
        l->clear();
    // The controls as they were made: what a manifest showed, hid, enabled, coloured, typed or
    // listed goes; then the editor's own state as the constructor leaves it.
    m_inicial.restauro();
    setResult(0);
    m_crt_al_abrir = gl_crt ? gl_crt->ID() : 0;
    sin_errores([this] { FormCreate(); });
    aviso->olvido();
    paginas->setCurrentIndex(0);
    numero->setFocus();
}

TFrm_Manifiestos* TFrm_Manifiestos::guardado(QWidget* padre)
{
    static QPointer<TFrm_Manifiestos> kept;
    return editor_guardado(padre, kept);
}

namespace {

// The kept editor of `padre`, or a new one of its own when there is none free.
bool abro_editor(QWidget* padre, const std::function<void(TFrm_Manifiestos&)>& preparo)
{
    std::unique_ptr<TFrm_Manifiestos> propio;
    TFrm_Manifiestos* f = TFrm_Manifiestos::guardado(padre);
    if (!f) {
        propio = std::make_unique<TFrm_Manifiestos>(padre);
        f = propio.get();
    }
    preparo(*f);
    return f->exec() == QDialog::Accepted;
}

}  // namespace

bool TFrm_Manifiestos::nuevo(QWidget* padre)
{
    if (!gl_mic)
        return false;
    gl_mic->inicializo();
    return abro_editor(padre, [](TFrm_Manifiestos&) {});
}

bool TFrm_Manifiestos::modifico(QWidget* padre, int codigo)
{
    if (!gl_mic || codigo <= 0)
        return false;
    bool cargado = false;
    if (!sin_errores([&] { cargado = gl_mic->cargo(codigo); }) || !cargado)
        return false;
    if (gl_mic->estado == 2 || gl_mic->estado == 4) {
        muestro_mensaje_error(QStringLiteral("Mic pendiente de respuesta de DNA."));
        return false;
    }
    return abro_editor(padre, [](TFrm_Manifiestos& f) {
        f.alta = false;
        f.Cargo_form();
    });
}

}  // namespace dravolt
