#include "mic/forms/frm_manifiestos.h"

#include "app/objetos.h"
#include "common/bitacora.h"
#include "common/fechas.h"
#include "common/forms/items_combo.h"
#include "common/forms/listviewex.h"
#include "common/forms/numeros_formulario.h"
#include "common/mensajes.h"
#include "common/ajustes.h"
#include "common/te_config.h"
#include "crt/forms/frm_crt.h"
#include "crt/forms/frm_crt_imagenes.h"
#include "crt/forms/utiles_consolidado.h"
#include "crt/forms/utiles_crt.h"
#include "crt/descripciones_lineas.h"
#include "crt/te_crt.h"
#include "crt/te_mic_crt_imagenes.h"
#include "mic/forms/frm_numera_manual.h"
#include "mic/forms/modi_linea.h"
#include "mic/forms/nuevo_cont.h"
#include "mic/forms/panta_err.h"
#include "parties/forms/frmcamion.h"
#include "parties/forms/frmchofer.h"
#include "parties/forms/frmempresas.h"
#include "parties/forms/frmsemi.h"
#include "reference/forms/form_ciudades.h"
#include "reference/forms/form_oea.h"
#include "reference/forms/frm_pais_paso.h"
#include "reference/obj_tablas.h"
#include "mic/servicios_web_mic.h"
#include "mic/te_mic.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"
#include "parties/te_tipo_transp.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"
#include "reference/te_lugares.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace dravolt {

namespace {

constexpr int kPaisLocal = 858;
constexpr int kRolLinea = Qt::UserRole + 1;     // the CRT line number a row of `lineas` shows
const QColor kPlata(192, 192, 192);

// The columns of container numbers and types are as wide as a whole number ("CSQU-305438-7")
// and as the longest text they hold, so that neither is cut.
void ajusto_columnas_contenedor(QTreeWidget* lista, std::initializer_list<int> columnas)
{
    const int numero = lista->fontMetrics().horizontalAdvance(QStringLiteral("CSQU-305438-7")) + 16;
    for (int c : columnas) {
        lista->resizeColumnToContents(c);
        lista->setColumnWidth(c, std::max(lista->columnWidth(c), numero));
    }
}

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

std::optional<int> elegido(const QComboBox* c)
{
    if (c->currentIndex() < 0)
        return std::nullopt;
    return c->currentData().toInt();
}

std::optional<QDate> fecha_valida(const QLineEdit* e)
{
    const auto f = leo_fecha_mascara(e);
    if (!f || es_fecha_cero(*f))
        return std::nullopt;
    return f;
}

// Fills the combo from `cargo`, sorted and with a blank first item when asked, nothing chosen;
// false when the read failed (its message shown).
bool lleno(QComboBox* c, const std::function<void(ListaItems&)>& cargo, bool ordenado, bool blanco)
{
    const QSignalBlocker b(c);
    c->clear();
    const bool leido = sin_errores([&] { lleno_combo(c, cargo); });
    if (ordenado)
        ordeno_combo(c);
    if (blanco)
        agrego_blanco_arriba(c);
    c->setCurrentIndex(-1);
    return leido;
}

// Two combos showing the same list: it is read once, into the first, and the second gets the
// first's items (then its own blank item); when the read failed the second reads on its own.
void lleno_par(QComboBox* primero, QComboBox* segundo, const std::function<void(ListaItems&)>& cargo, bool ordenado,
               bool blanco_primero, bool blanco_segundo)
{
    if (!lleno(primero, cargo, ordenado, blanco_primero)) {
        lleno(segundo, cargo, ordenado, blanco_segundo);
        return;
    }
    const QSignalBlocker b(segundo);
    segundo->clear();
    copio_items_combo(primero, segundo, blanco_primero ? 1 : 0);
    if (blanco_segundo)
        agrego_blanco_arriba(segundo);
    segundo->setCurrentIndex(-1);
}

void elijo_cod(QComboBox* c, int codigo)
{
    const QSignalBlocker b(c);
    elijo_codigo(c, codigo);
}

// The CRT lines of the chosen CRT, each row carrying its record.
class FilasLineasCrt : public ListaRegistros {
public:
    explicit FilasLineasCrt(TListViewEx* l) : m_l(l) {}
    void limpio() override { m_l->clear(); }
    void agrego(const QStringList& columnas, const id_en_lista& r) override
    {
        auto* it = new QTreeWidgetItem(m_l, columnas);
        it->setData(0, Qt::UserRole, r.codigo);
        it->setData(0, kRolLinea, r.linea);
        it->setData(0, Qt::UserRole + 2, r.saldo);
        it->setData(0, Qt::UserRole + 3, r.tipoDeBulto);
        if (r.saldo == 0)
            for (int c = 0; c < m_l->columnCount(); ++c)
                it->setBackground(c, kPlata);
    }

private:
    TListViewEx* m_l;
};

// Everything of the manifest the lines grid and the containers grids show, to tell whether a
// refill would show the same rows.
QByteArray detalle_mostrado(const mic& m)
{
    QByteArray r;
    QDataStream s(&r, QIODevice::WriteOnly);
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
    return r;
}

QIcon icono_linea(int indice)
{
    static const QColor colores[] = {Qt::white, Qt::darkGreen, Qt::gray, Qt::red};
    QPixmap p(12, 12);
    p.fill(colores[indice]);
    return QIcon(p);
}

}  // namespace

TFrm_Manifiestos::TFrm_Manifiestos(QWidget* parent) : QDialog(parent)
{
    creo_controles();
    m_crt_al_abrir = gl_crt ? gl_crt->ID() : 0;
    sin_errores([this] { FormCreate(); });
}

TFrm_Manifiestos::~TFrm_Manifiestos() = default;

void TFrm_Manifiestos::creo_controles()
{
    setObjectName(QStringLiteral("Frm_Manifiestos"));
    setWindowTitle(QStringLiteral("Manifiestos"));
    auto* todo = new QVBoxLayout(this);

    // Header
    auto* cab = new QGridLayout;
    numero = nueva_edicion(this, "numero", 25, true);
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
    ruta = new QPlainTextEdit(gRuta);
    ruta->setObjectName(QStringLiteral("ruta"));
    ruta->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ruta->setMaximumHeight(90);
    lr->addWidget(ruta);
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
    if (!cargando && gl_mic)
        gl_mic->tiene_cambios = true;
}

void TFrm_Manifiestos::FormCreate()
{
    if (!gl_mic)
        return;
    mic& m = *gl_mic;
    alta = true;
    cambiarNumero = true;
    empresaAnterior = 0;
    cargando = true;
    tipo->addItem(QStringLiteral("INGRESO"), 0);
    tipo->addItem(QStringLiteral("EGRESO"), 1);
    tipo->addItem(QStringLiteral("INTERNACIONAL"), 2);
    tipo->setCurrentIndex(-1);
    if (gl_tipo_transp)
        lleno(tipotransporte, [](ListaItems& l) { gl_tipo_transp->cargo_combo_dravoltre(l); }, false, false);
    if (tipotransporte->count() <= 1) {
        tipotransporte->hide();
        tipotransporte->setCurrentIndex(tipotransporte->count() == 1 ? 0 : -1);
    }
    if (gl_paises) {
        lleno_par(paisorigen, paisdestino, [](ListaItems& l) { gl_paises->cargo_combo_tipo_1(l); }, true, false, false);
    }
    if (gl_camiones)
        lleno(mat_trac, [](ListaItems& l) { gl_camiones->cargo_combo(l); }, true, false);
    if (gl_semis)
        lleno(mat_ac, [](ListaItems& l) { gl_semis->cargo_combo(l); }, true, true);
    if (gl_chofer) {
        lleno_par(choferes, cmbSegundoChofer, [](ListaItems& l) { gl_chofer->cargo_combo(l); }, true, false, true);
    }
    lleno_empresas(empresa);
    empresa->setCurrentIndex(empresa->findText(gl_empresa_def, Qt::MatchExactly));
    empresaChange();
    if (gl_aduanas) {
        lleno_par(ingreso, salida, [](ListaItems& l) { gl_aduanas->CargoCombo(l, kPaisLocal); }, true, true, true);
    }
    if (es_fecha_cero(m.fecha_llegada))
        m.fecha_llegada = m.fecha_cruce.addDays(1);
    if (es_fecha_cero(m.fecha_emision))
        m.fecha_emision = m.fecha_cruce;
    muestro_fecha_mascara(fecha, m.fecha_cruce);
    muestro_fecha_mascara(fecha_llegada, m.fecha_llegada);
    muestro_fecha_mascara(fecha_emision, m.fecha_emision);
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
    cargando = true;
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
    ruta->setPlainText(junto_ruta(m.ruta1, m.ruta2, m.ruta3));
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

void TFrm_Manifiestos::empresaChange()
{
    const int cod = codigo_elegido(empresa);
    if (gl_empresa && cod > 0) {
        sin_errores([&] { gl_empresa->cargo(cod); });
        celular->setText(gl_empresa->celular.left(mic::kCelular));
    }
    if (gl_afectaciones_crt)
        lleno(empresa_crt, [](ListaItems& l) { gl_afectaciones_crt->cargo_empresas_con_crts_con_saldo(l); }, true, false);
    elijo_cod(empresa_crt, cod);
    empresa_crtChange();
}

void TFrm_Manifiestos::empresaExit()
{
    const int cod = codigo_elegido(empresa);
    if (cod != empresaAnterior) {
        empresaAnterior = cod;
        propongo_numero(false);
    }
}

void TFrm_Manifiestos::propongo_numero(bool mantener)
{
    if (!alta || !gl_empresa || !gl_mic)
        return;
    const auto t = elegido(tipo);
    if (t && *t != 1)
        return;
    const int emp = codigo_elegido(empresa);
    if (emp <= 0)
        return;
    sin_errores([&] {
        gl_empresa->cargo(emp);
        int n_general = 0;
        int n_pais = 0;
        const QString general = gl_empresa->doyNumeroFormateadoPorEmpresaPais(QStringLiteral("MIC"), 0, n_general);
        const QString de_pais = gl_empresa->doyNumeroFormateadoPorEmpresaPais(QStringLiteral("MIC"), codigo_elegido(paisdestino), n_pais);
        if (n_general > 0 || n_pais > 0) {
            cambiarNumero = true;
            const bool pais = !de_pais.isEmpty();
            gl_mic->numero_automatico = pais ? n_pais : n_general;
            numero->setText(pais ? de_pais : general);
        } else if (cambiarNumero) {
            cambiarNumero = false;
            if (!mantener)
                numero->clear();
        }
    });
}

void TFrm_Manifiestos::paisorigenChange()
{
    const int pais = codigo_elegido(paisorigen);
    if (!gl_ciudades)
        return;
    lleno_par(partida, ciudad_salida, [pais](ListaItems& l) { gl_ciudades->CargoCombo(l, pais); }, false, false, false);
}

void TFrm_Manifiestos::paisdestinoChange()
{
    const int pais = codigo_elegido(paisdestino);
    if (gl_ciudades) {
        lleno_par(destino, ciudad_entrada, [pais](ListaItems& l) { gl_ciudades->CargoCombo(l, pais); }, false, false, false);
    }
    if (gl_aduanas) {
        lleno_par(aduana_entrada, aduana_destino, [pais](ListaItems& l) { gl_aduanas->CargoCombo(l, pais); }, true, true, true);
    }
    lugar_op_entrada->clear();
    lugar_op_destino->clear();
}

void TFrm_Manifiestos::aduanaChange(QComboBox* aduana, QComboBox* lugar)
{
    const int cod = codigo_elegido(aduana);
    if (gl_lugar_operativo)
        lleno(lugar, [cod](ListaItems& l) { gl_lugar_operativo->cargo_combo(cod, l); }, false, false);
}

void TFrm_Manifiestos::mat_tracChange()
{
    const int cod = codigo_elegido(mat_trac);
    if (!gl_camiones || cod <= 0)
        return;
    sin_errores([&] {
        if (!gl_camiones->cargo(cod))
            return;
        elijo_cod(choferes, gl_camiones->chofer);
        if (gl_camiones->chofer <= 0)
            choferes->setCurrentIndex(-1);
        elijo_cod(mat_ac, gl_camiones->acoplado);
        if (gl_camiones->acoplado <= 0)
            mat_ac->setCurrentIndex(-1);
    });
}

void TFrm_Manifiestos::choferesChange()
{
    if (cargando || !gl_chofer)
        return;
    sin_errores([&] {
        if (gl_chofer->cargo(codigo_elegido(choferes)))
            celular->setText(gl_chofer->telefono1.left(mic::kCelular));
    });
}

void TFrm_Manifiestos::tipo_doc_preChange()
{
    const int i = tipo_doc_pre->currentIndex();
    panel_doc_pre_manif->setVisible(i == 1);
    panel_doc_pre_gex->setVisible(i == 2);
}

void TFrm_Manifiestos::armo_ruta()
{
    if (!gl_mic || !gl_aduanas)
        return;
    const int t = elegido(tipo).value_or(0);
    gl_mic->aduana_partida = codigo_elegido(salida);
    QComboBox* frontera = t != 0 ? salida : ingreso;
    const int aduana = codigo_elegido(frontera);
    QStringList guardada;
    bool hay = false;
    if (gl_ruta)
        sin_errores([&] { hay = gl_ruta->cargo(codigo_elegido(partida), codigo_elegido(destino), aduana, guardada); });
    if (hay) {
        ruta->setPlainText(junto_ruta(guardada.value(0), guardada.value(1), guardada.value(2)));
        return;
    }
    ruta->setPlainText(partida->currentText() + QStringLiteral(" - ") + paisorigen->currentText() + QStringLiteral(" - ")
                       + destino->currentText() + QStringLiteral(" - ") + paisdestino->currentText() + QLatin1Char('\n')
                       + QStringLiteral("CRUCE ") + frontera->currentText());
}

// ---- "Crts Afectados" ----

void TFrm_Manifiestos::empresa_crtChange()
{
    const int emp = codigo_elegido(empresa_crt);
    if (gl_crt)
        lleno(crts, [emp](ListaItems& l) { gl_crt->cargo_crts_con_saldo(emp, l); }, true, false);
    lista->clear();
}

void TFrm_Manifiestos::crtsChange()
{
    const int cod = codigo_elegido(crts);
    FilasLineasCrt filas(lista);
    if (gl_crt && cod > 0)
        sin_errores([&] { gl_crt->cargo_lista_descripciones(cod, filas); });
}

void TFrm_Manifiestos::mostrar_crt_afectados()
{
    m_detalle_al_crear.clear();
    if (!gl_mic || !gl_crt)
        return;
    lineas->clear();
    mic& m = *gl_mic;
    sin_errores([&] {
        // The lines' descriptions in one read, and the rows put in the list at once.
        QList<int> codigos;
        for (int i = 0; i < m.crts.Count(); ++i)
            codigos << m.crts.get_item(i)->cod_crt;
        TVtxQuery consulta(gl_crt->base());
        const QHash<QPair<int, int>, QString> descripciones = descripciones_de_lineas(consulta, codigos);
        QList<QTreeWidgetItem*> filas;
        QIcon iconos[4];   // each state's icon made once per fill
        for (int i = 0; i < m.crts.Count(); ++i) {
            Mic_CRT& c = *m.crts.get_item(i);
            const mic_crt_imagen* img = c.imagenes.get_imagen_ultima();
            for (int j = 0; j < c.lineas.Count(); ++j) {
                const Mic_linea& l = *c.lineas.get_item(j);
                auto* it = new QTreeWidgetItem(QStringList{c.numero_crt, QStringLiteral("%1").arg(c.numero_dna, 2),
                                                           QStringLiteral("%1").arg(l.linea, 3),
                                                           descripciones.value({c.cod_crt, l.linea}),
                                                           muestro_numero_formulario(l.bultos, 3),
                                                           muestro_numero_formulario(l.pesobruto, 3),
                                                           muestro_numero_formulario(l.valor, 2),
                                                           img ? QString::number(img->imagen) : QString(),
                                                           img ? QString::number(img->secuencial) : QString()});
                it->setData(0, Qt::UserRole, c.cod_crt);
                it->setData(0, kRolLinea, l.linea);
                const int icono = !l.numerado ? 0 : l.operacion == QLatin1String("B") ? 3 : 1;
                it->setData(0, Qt::UserRole + 2, icono);
                if (iconos[icono].isNull())
                    iconos[icono] = icono_linea(icono);
                it->setIcon(0, iconos[icono]);
                filas << it;
            }
        }
        lineas->addTopLevelItems(filas);
    });
    boton_precintos->setEnabled(lineas->topLevelItemCount() > 0);
    transito->setVisible(lineas->topLevelItemCount() > 0);
    MostrarOficializaWeb();
}

bool TFrm_Manifiestos::lineasDragOver() const
{
    const QTreeWidgetItem* it = lista->currentItem();
    return it && it->isSelected() && it->data(0, Qt::UserRole + 2).toInt() == 1;
}

void TFrm_Manifiestos::lineasDragDrop()
{
    if (!gl_mic || !gl_crt || !lineasDragOver())
        return;
    const QTreeWidgetItem* fila = lista->currentItem();
    const int cod_crt = fila->data(0, Qt::UserRole).toInt();
    const int nro_linea = fila->data(0, kRolLinea).toInt();
    const QString tipo_bulto = fila->data(0, Qt::UserRole + 3).toString();
    mic& m = *gl_mic;
    if (m.esta_Crt_en_las_lineas(cod_crt, nro_linea))
        return;
    sin_errores([&] {
        crt& c = *gl_crt;
        if (!c.cargo(cod_crt))
            return;
        Mic_CRT& e = m.crts.agrego_crt(cod_crt);
        e.numero_crt = crts->currentText();
        e.imagen = c.doy_imagen(cod_crt);
        if (e.imagen != 0)
            e.imagenes.add_imagen(e.imagen).crt = cod_crt;
        double valor = 0, peso = 0, bultos = 0;
        c.saldo_de_la_linea(cod_crt, nro_linea, valor, peso, bultos);
        Mic_linea& l = e.lineas.agrego_linea(nro_linea);
        l.operacion = QStringLiteral("A");
        l.valor = valor;
        l.pesobruto = peso;
        l.bultos = bultos;
        l.monto_flete = c.flete_prorrateado(valor, bultos, peso);
        l.monto_seguro = c.seguro_prorrateado(valor, bultos, peso);
        l.tipoBulto = tipo_bulto;
        for (int i = 0; i < m.Contenedores.Count(); ++i)
            l.Asoc_Cont.agregar_aso(m.Contenedores.get_item(i)->numero, l.bultos);
    });
    mostrar_crt_afectados();
}

bool TFrm_Manifiestos::linea_elegida(Mic_CRT*& c, Mic_linea*& l) const
{
    c = nullptr;
    l = nullptr;
    const QTreeWidgetItem* it = lineas->currentItem();
    if (!it || !gl_mic)
        return false;
    c = gl_mic->crts.get_cod_crt(it->data(0, Qt::UserRole).toInt());
    if (c)
        l = c->lineas.get_linea(it->data(0, kRolLinea).toInt());
    return c && l;
}

void TFrm_Manifiestos::Eliminar2Click()
{
    Mic_CRT* c = nullptr;
    Mic_linea* l = nullptr;
    if (!linea_elegida(c, l))
        return;
    if (!pregunto_advertencia(QStringLiteral("Va a desafectar la linea ") + QString::number(l->linea) + QStringLiteral(" del CRT ")
                              + c->numero_crt + QStringLiteral(".\r¿Confirma?")))
        return;
    if (l->numerado) {
        l->operacion = QStringLiteral("B");
        if (!c->lineas.tiene_lineas_sin_baja())
            c->operacion = QStringLiteral("B");
    } else {
        for (int i = 0; i < c->lineas.Count(); ++i)
            if (c->lineas.get_item(i) == l) {
                c->lineas.elimino(i);
                break;
            }
        if (c->lineas.Count() == 0)
            for (int i = 0; i < gl_mic->crts.Count(); ++i)
                if (gl_mic->crts.get_item(i) == c) {
                    gl_mic->crts.elimino(i);
                    break;
                }
    }
    mostrar_crt_afectados();
}

void TFrm_Manifiestos::Modificar2Click()
{
    Mic_CRT* c = nullptr;
    Mic_linea* l = nullptr;
    if (!linea_elegida(c, l))
        return;
    Tmodi_linea f(this);
    f.lin_Mic = l;
    sin_errores([&] { f.cargo_form(c->cod_crt); });
    if (f.exec() == QDialog::Accepted) {
        if (f.cambio)
            cambios_lineas.push_back(*f.cambio);
        if (l->operacion == QLatin1String("A") && c->operacion.isEmpty() && c->numero_dna == 0)
            c->operacion = QStringLiteral("A");
    }
    mostrar_crt_afectados();
}

void TFrm_Manifiestos::ModificarCRT1Click()
{
    Mic_CRT* c = nullptr;
    Mic_linea* l = nullptr;
    if (!linea_elegida(c, l) || !gl_crt)
        return;
    const int cod = c->cod_crt;
    bool cargado = false;
    if (!sin_errores([&] { cargado = gl_crt->cargo(cod); }) || !cargado)
        return;
    TFrm_Crt f(this);
    f.alta = false;
    f.Cargo_Form(false);
    const bool aceptado = f.exec() == QDialog::Accepted;
    if (aceptado) {
        if (f.cambio_datos)
            c->operacion = c->numero_dna <= 0 ? QStringLiteral("A") : QStringLiteral("M");
        const int img = f.imagen->text().trimmed().toInt();
        if (img != 0) {
            if (mic_crt_imagen* u = c->imagenes.get_imagen_ultima()) {
                if (u->operacion == QLatin1String("A")) {
                    u->imagen = img;
                } else if (u->imagen != img) {
                    mic_crt_imagen& n = c->imagenes.add_imagen(img);
                    n.secuencial = c->imagenes.Count();
                    n.operacion = QStringLiteral("A");
                }
            } else {
                c->imagenes.add_imagen(img);
            }
            if (!f.cambio_datos)
                c->operacion = QStringLiteral("I");
        }
    }
    if (f.cambio_datos)
        sin_errores([&] {
            if (gl_mic->crt_esta_afectado_solo_a_este_mic(gl_mic->id(), cod))
                gl_mic->modifico_afectaciones_a_totales_crt(*gl_crt);
        });
    mostrar_crt_afectados();
}

void TFrm_Manifiestos::numera_manualClick()
{
    Mic_CRT* c = nullptr;
    Mic_linea* l = nullptr;
    if (!linea_elegida(c, l) || !gl_crt)
        return;
    TFrm_numera_manual f(this);
    sin_errores([&] { f.conoc->setText(gl_crt->doy_numero(c->cod_crt)); });
    f.imagen->setText(QString::number(c->imagen));
    f.secuencial->setText(QString::number(c->imagenes.Count()));
    if (f.exec() != QDialog::Accepted)
        return;
    c->numero_dna = TFrm_numera_manual::entero(f.nro_dna);
    c->imagen = c->imagen_num = TFrm_numera_manual::entero(f.imagen);
    const int sec = TFrm_numera_manual::entero(f.secuencial);
    c->sec_imagen = sec - 1;
    c->sec_imagen_num = sec;
    if (c->numero_dna != 0) {
        c->lineas.numero_lineas();
        c->operacion.clear();
    } else {
        c->lineas.desnumero_lineas();
    }
    mostrar_crt_afectados();
}

void TFrm_Manifiestos::Numerada1Click(bool numerada)
{
    Mic_CRT* c = nullptr;
    Mic_linea* l = nullptr;
    if (!linea_elegida(c, l))
        return;
    l->numerado = numerada;
    l->operacion = numerada ? QString() : QStringLiteral("A");
    mostrar_crt_afectados();
}

void TFrm_Manifiestos::Imagenes1Click()
{
    Mic_CRT* c = nullptr;
    Mic_linea* l = nullptr;
    if (!linea_elegida(c, l) || !gl_mics_lista || gl_mic->numero_dna.trimmed().isEmpty())
        return;
    if (!TfrmCrtImagenes::abro(this, c->cod_crt))
        return mostrar_crt_afectados();
    if (mic_lista* e = gl_mics_lista->get_mic(gl_mic->id())) {
        c->imagenes.inicializar();
        for (int i = 0; i < e->imagenes.Count(); ++i) {
            const mic_crt_imagen& o = *e->imagenes.get_item(i);
            mic_crt_imagen& n = c->imagenes.add_imagen(o.imagen);
            n.mic = gl_mic->id();
            n.crt = o.crt;
            n.secuencial = o.secuencial;
            n.operacion = o.operacion;
        }
        if (e->cambio_imagenes())
            c->operacion = QStringLiteral("I");
    }
    mostrar_crt_afectados();
}

void TFrm_Manifiestos::QuemarTodo1Click()
{
    Mic_CRT* c = nullptr;
    Mic_linea* l = nullptr;
    if (!linea_elegida(c, l))
        return;
    TfrmImgLineasCrt f(this);
    f.crt = c;
    sin_errores([&] { f.cargo_form(); });
    f.exec();
    if (c->tiene_cambioImagen(c->imagen))
        c->operacion = QStringLiteral("I");
    else if (c->operacion == QLatin1String("I"))
        c->operacion.clear();
    mostrar_crt_afectados();
}

bool TFrm_Manifiestos::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::MouseButtonDblClick) {
        if (objeto == fecha || objeto == fecha_llegada || objeto == fecha_emision) {
            muestro_fecha_mascara(static_cast<QLineEdit*>(objeto), QDate::currentDate());
            marco_cambio();
            return true;
        }
    }
    if (evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (objeto == lista) {
                lineasDragDrop();
                return true;
            }
            if (objeto == lineas) {
                Modificar2Click();
                return true;
            }
            if (objeto == contenedores) {
                Modificar3Click();
                return true;
            }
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

// ---- "Aceptar" ----

ValoresEditorMic TFrm_Manifiestos::valores()
{
    ValoresEditorMic v;
    v.numero = numero->text();
    v.empresa = elegido(empresa);
    v.pais_origen = elegido(paisorigen);
    v.pais_destino = elegido(paisdestino);
    v.tipo_transp = elegido(tipotransporte);
    v.tipo_transp_visible = tipotransporte->count() > 1;
    v.fecha_cruce = fecha_valida(fecha);
    v.fecha_emision = fecha_valida(fecha_emision);
    v.fecha_llegada = fecha_valida(fecha_llegada);
    v.dias = dias->text();
    if (gl_mic && v.empresa.value_or(0) > 0)
        v.numero_existe = gl_mic->existe_mic(numero->text().trimmed(), *v.empresa, gl_mic->id());
    v.partida = elegido(partida);
    v.destino = destino->currentText();
    v.camion = elegido(mat_trac);
    v.tipo = elegido(tipo);
    v.ingreso = elegido(ingreso);
    v.salida = elegido(salida);
    v.matricula_camion = mat_trac->currentText();
    if (gl_camiones && v.camion.value_or(0) > 0 && gl_camiones->cargo(*v.camion))
        v.camion_sin_propietario = gl_camiones->propietario == 0;
    v.semi = codigo_elegido(mat_ac);
    v.matricula_semi = mat_ac->currentText();
    if (gl_semis && v.semi > 0 && gl_semis->cargo(v.semi))
        v.semi_sin_propietario = gl_semis->propietario == 0;
    v.ruta = ruta->toPlainText();
    v.ciudad_salida = elegido(ciudad_salida);
    v.ciudad_entrada = elegido(ciudad_entrada);
    v.aduana_entrada = elegido(aduana_entrada);
    v.lugar_op_entrada = elegido(lugar_op_entrada);
    v.aduana_destino = elegido(aduana_destino);
    v.lugar_op_destino = elegido(lugar_op_destino);
    v.chofer = elegido(choferes);
    v.oficializacion_visible = grupo_oficializacion->isVisible() || (gl_mic && gl_mic->numerado && gl_mic->crts.Count() == 0);
    v.fecha_ofi = texto_mascara(fecha_ofi);
    v.hora_ofi = hora_ofi->text();
    if (gl_paises)
        v.pais_local = gl_paises->doy_nombre(kPaisLocal);
    return v;
}

bool TFrm_Manifiestos::rechazo_mic(const RechazoMic& r)
{
    if (!r.mensaje.isEmpty())
        muestro_mensaje_error(r.mensaje);
    for (int i = 0; i < paginas->count(); ++i)
        if (!r.pagina.isEmpty() && paginas->tabText(i) == r.pagina)
            paginas->setCurrentIndex(i);
    if (!r.foco.isEmpty())
        if (auto* w = findChild<QWidget*>(r.foco))
            w->setFocus();
    if (r.foco == QLatin1String("ruta") && r.chequeo == 19 && ruta->toPlainText().trimmed().isEmpty())
        ruta->clear();
    return false;
}

namespace {

bool pregunta_no_ok(PreguntaMic tipo, const QString& texto)
{
    return tipo == PreguntaMic::Informacion ? pregunto_informacion(texto) : pregunto_confirmacion(texto);
}

}  // namespace

void TFrm_Manifiestos::okClick()
{
    if (!gl_mic)
        return;
    mic& m = *gl_mic;
    std::optional<RechazoMic> r;
    ValoresEditorMic v;
    if (!sin_errores([&] {
            v = valores();
            // The print type decides the policy check; it reads the header as it will be saved.
            m.tipo = v.tipo.value_or(m.tipo);
            m.aduana_ingreso = v.ingreso.value_or(0);
            m.aduana_partida = v.salida.value_or(0);
            m.fecha_cruce = v.fecha_cruce.value_or(m.fecha_cruce);
            m.camion = v.camion.value_or(0);
            v.tipo_impresion = m.doy_tipoImpresion();
            if (v.tipo_impresion == 1 && gl_empresa && gl_propietarios && v.empresa.value_or(0) > 0) {
                gl_empresa->cargo(*v.empresa);
                gl_propietarios->inicializo();
                if (gl_camiones->propietario > 0)
                    gl_propietarios->cargo(gl_camiones->propietario);
                v.camion_de_la_empresa = !gl_propietarios->rol.isEmpty() && gl_propietarios->rol == gl_empresa->nro_doc_ex;
                v.poliza_empresa = gl_empresa->nroSeguro;
                v.poliza_camion = gl_camiones->nroSeguro;
            }
            r = chequeo_editor_mic(v, [](PreguntaMic t, const QString& texto) { return pregunta_no_ok(t, texto); });
        }))
        return;
    if (r)
        return void(rechazo_mic(*r));

    // The copy into the manifest.
    const QStringList partes = *parto_ruta(v.ruta);
    m.ruta1 = partes.value(0);
    m.ruta2 = partes.value(1);
    m.ruta3 = partes.value(2);
    m.numero = numero->text().trimmed();
    m.empresa = *v.empresa;
    m.tipo = *v.tipo;
    m.tipo_transp = v.tipo_transp.value_or(0);
    m.pais_origen = *v.pais_origen;
    m.pais_destino = *v.pais_destino;
    m.ciudad_partida = codigo_elegido(partida);
    m.ciudad_salida = codigo_elegido(ciudad_salida);
    m.ciudad_destino = codigo_elegido(destino);
    m.ciudad_entrada = codigo_elegido(ciudad_entrada);
    m.fecha_cruce = *v.fecha_cruce;
    m.fecha_llegada = *v.fecha_llegada;
    m.fecha_emision = *v.fecha_emision;
    m.dias = v.dias.trimmed().toInt();
    m.camion = *v.camion;
    m.semi = v.semi;
    m.chofer = codigo_elegido(choferes);
    m.segundoChofer = codigo_elegido(cmbSegundoChofer);
    m.cantidadPasajeros = txtCantidadPasajeros->text().toInt();
    m.aduana_ingreso = codigo_elegido(ingreso);
    m.aduana_partida = codigo_elegido(salida);
    m.aduana_entrada = codigo_elegido(aduana_entrada);
    m.aduana_destino = codigo_elegido(aduana_destino);
    m.lugar_op_entrada = codigo_elegido(lugar_op_entrada);
    m.lugar_op_destino = codigo_elegido(lugar_op_destino);
    const int frontera = m.tipo == 0 ? m.aduana_ingreso : m.aduana_partida;
    m.transito = transito->isChecked();
    m.celular = celular->text();
    m.tipo_doc_pre = tipo_doc_pre->currentIndex() < 0 ? 0 : tipo_doc_pre->currentIndex();
    m.tipo_transp_doc_pre = gl_tipo_transp ? gl_tipo_transp->doy_codigo(tipo_transp_pre->currentText()) : 0;
    m.tipo_mic_doc_pre = std::max(0, tipo_mic_doc_pre->currentIndex());
    m.nro_mic_doc_pre = nro_mic_doc_pre->text();
    m.depo_mic_doc_pre = recinto_doc_pre->text();
    m.fecha_mic_doc_pre = leo_fecha_mascara(fecha_doc_pre).value_or(fecha_cero());
    m.gex_doc_pre = gex_doc_pre->text();

    const bool ofi_visible = v.oficializacion_visible;
    const bool fecha_ofi_vacia = v.fecha_ofi.trimmed().remove(QLatin1Char('/')).trimmed().isEmpty();
    if (ofi_visible && !fecha_ofi_vacia)
        m.FechaOficializacion = *fecha_oficializacion(v.fecha_ofi, v.hora_ofi);
    else if (ofi_visible)
        m.FechaOficializacion.clear();

    SituacionMic s;
    s.numerado = m.numerado;
    s.nro_habilitado = nro->isEnabled();
    s.nro = nro->text();
    s.numero_dna = m.numero_dna;
    s.tiene_cambios = m.tiene_cambios;
    s.crts_cambiaron = m.crts.tiene_cambios();
    s.oficializar_lastre = chkOficializar->isChecked();
    s.oficializacion_visible = ofi_visible;
    s.fecha_ofi_vacia = fecha_ofi_vacia;
    s.antes = {m.tipo_reg, m.estado, m.modificado, m.tiene_cambios, false};
    const CodigoMic cod = codigo_y_estado_mic(s);
    m.tipo_reg = cod.tipo_reg;
    m.estado = cod.estado;
    m.modificado = cod.modificado;
    m.tiene_cambios = cod.tiene_cambios;
    if (s.nro_habilitado && !cod.desnumero)
        m.numero_dna = nro->text().trimmed();

    // Check 29: the number against the company's numbering format.
    dravolt::empresa* numeracion = nullptr;
    if (alta && gl_empresa) {
        bool sigo = true;
        sin_errores([&] {
            gl_empresa->cargo(m.empresa);
            if (!numero_mic_cumple_formato(*gl_empresa, m.numero, m.pais_destino))
                sigo = pregunto_error(m.numero + QStringLiteral(" no cumple el formato establecido. ¿Desea continuar?"));
        });
        if (!sigo)
            return;
        numeracion = gl_empresa.get();
    }

    // The data service, before any transaction opens.
    bool fallo_dna = false;
    if (!cod.desnumero && !m.numero_dna.trimmed().isEmpty() && (m.deposito.trimmed().isEmpty() || m.fecha_manif.trimmed().isEmpty()))
        fallo_dna = !obtengo_datos_dna();

    QString error;
    const GuardadoMic g = salvo_mic_editor(m, numeracion, cod.desnumero, cambios_lineas, &error);
    if (g == GuardadoMic::NumeroExiste)
        return void(rechazo_mic({11, QStringLiteral("Nro de MIC/DTA ya existe"), {}, QStringLiteral("numero")}));
    if (g == GuardadoMic::Fallo) {
        if (numeracion)
            sin_errores([&] { gl_empresa->cargo(m.empresa); });
        muestro_mensaje_error(QStringLiteral("No se pudo guardar el MIC/DTA. Error: ") + error);
        return;
    }
    cambios_lineas.clear();
    const bool era_alta = alta;
    alta = false;

    // After the commit: each failure is shown and the saved manifest stays.
    sin_errores([&] { m.Lastre_Anterior_Sin_Oficializar(); });
    if (gl_ruta)
        sin_errores([&] { gl_ruta->salvo(m.ciudad_partida, m.ciudad_destino, frontera, partes); });
    gl_empresa_def = empresa->currentText();
    auto& impresion = impresion_mic();
    if (impresion.armo_campos_impresion) {
        bool rearmo = true;
        if (!era_alta && leo_registro_entero(QStringLiteral("PREGUNTO_ARMADO")) == 1)
            rearmo = pregunto_confirmacion(QStringLiteral("¿Desea rearmar la impresión?"));
        if (rearmo)
            sin_errores([&] {
                impresion.armo_campos_impresion(1, m.id(), true);
                m.modifico_datos_impresion();
            });
    }
    if (fallo_dna)
        muestro_mensaje_error(QStringLiteral("No se pudo obtener datos del Mic desde DNA"));
    accept();
}

bool TFrm_Manifiestos::obtengo_datos_dna()
{
    if (!gl_mic)
        return false;
    const LecturaDatosMic r = leo_datos_mic_dna(gl_mic->numero_dna);
    if (!r.correcta()) {
        qCWarning(lcGeneral).noquote() << "Datos del manifiesto desde DNA:" << r.motivo;
        return false;
    }
    if (!r.datos.nro_original.trimmed().isEmpty()) {
        gl_mic->fecha_manif = r.datos.fecha_num;
        gl_mic->deposito = r.datos.deposito.trimmed();
    }
    return true;
}

void TFrm_Manifiestos::reject()
{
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

bool TFrm_Manifiestos::nuevo(QWidget* padre)
{
    if (!gl_mic)
        return false;
    gl_mic->inicializo();
    TFrm_Manifiestos f(padre);
    return f.exec() == QDialog::Accepted;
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
    TFrm_Manifiestos f(padre);
    f.alta = false;
    f.Cargo_form();
    return f.exec() == QDialog::Accepted;
}

// ---- Seals, containers, countries of passage, operators, errors ----

namespace {

constexpr int kRolIndice = Qt::UserRole + 4;    // the collection item a detail row shows

int indice_fila(const TListViewEx* l)
{
    const QTreeWidgetItem* it = l->currentItem();
    return it && it->isSelected() ? it->data(0, kRolIndice).toInt() : -1;
}

QString texto_operacion_aso(const QString& codigo)
{
    if (codigo == QLatin1String("A"))
        return QStringLiteral("Alta");
    if (codigo == QLatin1String("B"))
        return QStringLiteral("Baja");
    if (codigo == QLatin1String("M"))
        return QStringLiteral("Modificacion");
    return QString();
}

// A name through a reference object, empty when the object is missing or fails.
template <typename F>
QString nombre_de(F&& f)
{
    QString r;
    try {
        r = f();
    } catch (const ErrorBase&) {
        r.clear();
    }
    return r;
}

}  // namespace

void TFrm_Manifiestos::conecto_detalle()
{
    menuContenedores = menu_de_lista(contenedores, "menuContenedores");
    Agregar2 = item_menu(menuContenedores, "Agregar2", QStringLiteral("Agregar"));
    Modificar3 = item_menu(menuContenedores, "Modificar3", QStringLiteral("Modificar"));
    Eliminar3 = item_menu(menuContenedores, "Eliminar3", QStringLiteral("Eliminar"));
    AsociaratodaslasLineas1 = item_menu(menuContenedores, "AsociaratodaslasLineas1", QStringLiteral("Asociar a todas las Lineas"));
    menuAsos = menu_de_lista(asos_contenedores, "menuAsos");
    Modificar4 = item_menu(menuAsos, "Modificar4", QStringLiteral("Modificar"));
    Eliminar4 = item_menu(menuAsos, "Eliminar4", QStringLiteral("Eliminar"));
    menuPaises = menu_de_lista(paises_paso, "menuPaises");
    Agregar1 = item_menu(menuPaises, "Agregar1", QStringLiteral("Agregar"));
    Modificar1 = item_menu(menuPaises, "Modificar1", QStringLiteral("Modificar"));
    Eliminar1 = item_menu(menuPaises, "Eliminar1", QStringLiteral("Eliminar"));
    Marcarcomo1 = menuPaises->addMenu(QStringLiteral("Marcar como"));
    Marcarcomo1->setObjectName(QStringLiteral("Marcarcomo1"));
    Numerado1 = item_menu(Marcarcomo1, "Numerado1", QStringLiteral("Numerado"));
    Nonumerado1 = item_menu(Marcarcomo1, "Nonumerado1", QStringLiteral("No numerado"));
    contenedores->setTagColumna(2, 1);
    asos_contenedores->setTagColumna(1, 1);
    asos_contenedores->setTagColumna(3, 1);

    connect(Agregar2, &QAction::triggered, this, [this] { Agregar2Click(); });
    connect(Modificar3, &QAction::triggered, this, [this] { Modificar3Click(); });
    connect(Eliminar3, &QAction::triggered, this, [this] { Eliminar3Click(); });
    connect(AsociaratodaslasLineas1, &QAction::triggered, this, [this] { AsociaratodaslasLineas1Click(); });
    connect(contenedores, &QTreeWidget::itemDoubleClicked, this, [this] { Modificar3Click(); });
    connect(Modificar4, &QAction::triggered, this, [this] { Modificar4Click(); });
    connect(Eliminar4, &QAction::triggered, this, [this] { Eliminar4Click(); });
    connect(Agregar1, &QAction::triggered, this, [this] { Agregar1Click(); });
    connect(Modificar1, &QAction::triggered, this, [this] { Modificar1Click(); });
    connect(Eliminar1, &QAction::triggered, this, [this] { Eliminar1Click(); });
    connect(Numerado1, &QAction::triggered, this, [this] { Numerado1Click(); });
    connect(Nonumerado1, &QAction::triggered, this, [this] { Nonumerado1Click(); });
    connect(boton_precintos, &QPushButton::clicked, this, [this] { boton_precintosClick(); });
    BotonOEA->setEnabled(true);
    connect(BotonOEA, &QPushButton::clicked, this, [this] { BotonOEAClick(); });
    mal->setEnabled(true);
    connect(mal, &QPushButton::clicked, this, [this] { malClick(); });
    sbVerPDF->setEnabled(true);
    sbVerPDF->setText(QStringLiteral("PDF"));
    connect(sbVerPDF, &QToolButton::clicked, this, [this] { sbVerPDFClick(); });
    contenedores->installEventFilter(this);
    // Ctrl+Tab and Ctrl+Shift+Tab change page from any field, also from a list that would take
    // the keys for itself.
    auto paso_pagina = [this](int paso) {
        paginas->setCurrentIndex((paginas->currentIndex() + paso + paginas->count()) % paginas->count());
    };
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this), &QShortcut::activated, this, [paso_pagina] { paso_pagina(1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this), &QShortcut::activated, this,
            [paso_pagina] { paso_pagina(-1); });

    auto boton = [this](const char* nombre, std::function<void()> accion) {
        auto* b = findChild<QToolButton*>(QLatin1String(nombre));
        if (!b)
            return;
        b->setEnabled(true);
        connect(b, &QToolButton::clicked, this, std::move(accion));
    };
    boton("SpeedButton1", [this] { SpeedButton1Click(); });
    boton("SpeedButton3", [this] { SpeedButton3Click(); });
    boton("SpeedButton2", [this] { SpeedButton2Click(); });
    boton("SpeedButton4", [this] { SpeedButton4Click(); });
    boton("SpeedButton7", [this] { SpeedButton7Click(); });
    boton("SpeedButton15", [this] { SpeedButton15Click(); });
    boton("SpeedButton10", [this] { SpeedButton10Click(); });
    boton("btnModSegChofer", [this] { btnModSegChoferClick(); });
    boton("boton_nueva_ciudad_partida", [this] { nueva_ciudad(paisorigen, partida); });
    boton("SpeedButton11", [this] { edito_ciudad(partida); });
    boton("SpeedButton8", [this] { nueva_ciudad(paisorigen, ciudad_salida); });
    boton("SpeedButton13", [this] { edito_ciudad(ciudad_salida); });
    boton("SpeedButton6", [this] { nueva_ciudad(paisdestino, destino); });
    boton("SpeedButton12", [this] { edito_ciudad(destino); });
    boton("SpeedButton9", [this] { nueva_ciudad(paisdestino, ciudad_entrada); });
    boton("SpeedButton14", [this] { edito_ciudad(ciudad_entrada); });
    boton("btnModEmpresa", [this] { btnModEmpresaClick(); });
}

void TFrm_Manifiestos::muestro_contenedores()
{
    m_detalle_al_crear.clear();
    contenedores->clear();
    if (gl_mic) {
        auto& cs = gl_mic->Contenedores;
        for (int i = 0; i < cs.Count(); ++i) {
            const Contenedor& c = *cs.get_item(i);
            const QString tipo_cont = gl_tamano_cont ? nombre_de([&] { return gl_tamano_cont->doy_nombre(c.tamano); }) : QString();
            auto* it = new QTreeWidgetItem(contenedores, {c.numero, tipo_cont, muestro_numero_formulario(c.Peso_Bruto, 2),
                                                          c.precinto1, c.precinto2, c.precinto3});
            it->setData(0, kRolIndice, i);
            it->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    ajusto_columnas_contenedor(contenedores, {0, 1});
    Muestro_asos_contenedores();
}

void TFrm_Manifiestos::Muestro_asos_contenedores()
{
    asos_contenedores->clear();
    if (!gl_mic)
        return;
    for (int i = 0; i < gl_mic->crts.Count(); ++i) {
        Mic_CRT& c = *gl_mic->crts.get_item(i);
        for (int j = 0; j < c.lineas.Count(); ++j) {
            Mic_linea& l = *c.lineas.get_item(j);
            for (int k = 0; k < l.Asoc_Cont.Count(); ++k) {
                const aso_linea_conten& a = *l.Asoc_Cont.get_item(k);
                auto* it = new QTreeWidgetItem(asos_contenedores,
                                               {c.numero_crt, QStringLiteral("%1").arg(l.linea, 3), a.contenedor,
                                                muestro_numero_formulario(a.bultos, 3), texto_operacion_aso(a.operacion)});
                it->setData(0, Qt::UserRole, c.cod_crt);
                it->setData(0, kRolLinea, l.linea);
                it->setData(0, kRolIndice, k);
                it->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
                it->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
            }
        }
    }
    ajusto_columnas_contenedor(asos_contenedores, {2});
}

void TFrm_Manifiestos::muestro_paises_paso()
{
    paises_paso->clear();
    if (!gl_mic)
        return;
    auto pais = [](int c) { return gl_paises ? nombre_de([&] { return gl_paises->doy_nombre(c); }) : QString(); };
    auto ciudad = [](int c) { return gl_ciudades && c > 0 ? nombre_de([&] { return gl_ciudades->Doy_nombre(c); }) : QString(); };
    auto aduana = [](int c) { return gl_aduanas && c > 0 ? nombre_de([&] { return gl_aduanas->doy_Nombre(c); }) : QString(); };
    auto lugar = [](int c) {
        return gl_lugar_operativo && c > 0 ? nombre_de([&] { return gl_lugar_operativo->doy_nombre(c); }) : QString();
    };
    for (int i = 0; i < gl_mic->Paises_Paso.Count(); ++i) {
        const pais_paso& p = *gl_mic->Paises_Paso.get_item(i);
        auto* it = new QTreeWidgetItem(paises_paso, {pais(p.pais), ciudad(p.ciudad_entrada), aduana(p.aduana_entrada),
                                                     lugar(p.lugar_entrada), ciudad(p.ciudad_salida), aduana(p.aduana_salida),
                                                     lugar(p.lugar_salida)});
        it->setData(0, kRolIndice, i);
        const int icono = !p.numerado ? 0 : p.operacion == QLatin1String("B") ? 3 : 1;
        it->setData(0, Qt::UserRole + 2, icono);
        it->setIcon(0, icono_linea(icono));
    }
}

void TFrm_Manifiestos::asociar_contenedor_a_todas_las_lineas(const QString& numero_cont)
{
    if (!gl_mic)
        return;
    for (int i = 0; i < gl_mic->crts.Count(); ++i) {
        Mic_CRT& c = *gl_mic->crts.get_item(i);
        for (int j = 0; j < c.lineas.Count(); ++j) {
            Mic_linea& l = *c.lineas.get_item(j);
            l.Asoc_Cont.agregar_aso(numero_cont, l.bultos);
        }
    }
}

void TFrm_Manifiestos::boton_precintosClick()
{
    if (!gl_mic)
        return;
    Tprecintos f(this);
    QStringList actuales;
    for (int i = 0; i < gl_mic->Precintos.Count(); ++i)
        actuales << gl_mic->Precintos.get_item(i)->precinto;
    f.pongo(actuales);
    if (f.exec() != QDialog::Accepted)
        return;
    gl_mic->Precintos.inicializar();
    for (const QString& p : f.precintos())
        gl_mic->Precintos.add().precinto = p;
    marco_cambio();
}

void TFrm_Manifiestos::Agregar2Click()
{
    if (!gl_mic)
        return;
    auto& cs = gl_mic->Contenedores;
    Contenedor& nuevo = cs.add();
    Tnuevo_cont f(this);
    f.c = &nuevo;
    if (f.exec() == QDialog::Accepted)
        asociar_contenedor_a_todas_las_lineas(nuevo.numero);
    else
        cs.elimino(cs.Count() - 1);
    muestro_contenedores();
    marco_cambio();
}

void TFrm_Manifiestos::Modificar3Click()
{
    const int i = indice_fila(contenedores);
    if (!gl_mic || !gl_mic->Contenedores.get_item(i))
        return;
    Tnuevo_cont f(this);
    f.c = gl_mic->Contenedores.get_item(i);
    f.Cargo_Form();
    f.exec();
    muestro_contenedores();
    gl_mic->modificado = true;
    if (gl_mic->numerado)
        gl_mic->tipo_reg = QStringLiteral("M");
    marco_cambio();
}

void TFrm_Manifiestos::Eliminar3Click()
{
    const int i = indice_fila(contenedores);
    if (gl_mic && gl_mic->Contenedores.get_item(i)) {
        const QString numero_cont = gl_mic->Contenedores.get_item(i)->numero;
        gl_mic->Contenedores.elimino(i);
        // No line keeps a link to a container that is gone.
        for (int a = 0; a < gl_mic->crts.Count(); ++a) {
            Mic_CRT& c = *gl_mic->crts.get_item(a);
            for (int b = 0; b < c.lineas.Count(); ++b) {
                asos_Linea_conten& asos = c.lineas.get_item(b)->Asoc_Cont;
                for (int k = asos.Count() - 1; k >= 0; --k)
                    if (asos.get_item(k)->contenedor == numero_cont)
                        asos.elimino(k);
            }
        }
        muestro_contenedores();
    }
    marco_cambio();
}

void TFrm_Manifiestos::AsociaratodaslasLineas1Click()
{
    const int i = indice_fila(contenedores);
    if (!gl_mic || !gl_mic->Contenedores.get_item(i))
        return;
    asociar_contenedor_a_todas_las_lineas(gl_mic->Contenedores.get_item(i)->numero);
    Muestro_asos_contenedores();
    marco_cambio();
}

bool TFrm_Manifiestos::aso_elegida(Mic_CRT*& c, Mic_linea*& l, aso_linea_conten*& a) const
{
    c = nullptr;
    l = nullptr;
    a = nullptr;
    const QTreeWidgetItem* it = asos_contenedores->currentItem();
    if (!it || !it->isSelected() || !gl_mic)
        return false;
    c = gl_mic->crts.get_cod_crt(it->data(0, Qt::UserRole).toInt());
    if (c)
        l = c->lineas.get_linea(it->data(0, kRolLinea).toInt());
    if (l)
        a = l->Asoc_Cont.get_contenedor(it->text(2));
    return a != nullptr;
}

void TFrm_Manifiestos::Modificar4Click()
{
    Mic_CRT* c = nullptr;
    Mic_linea* l = nullptr;
    aso_linea_conten* a = nullptr;
    if (!aso_elegida(c, l, a))
        return;
    Tfrmasocont f(this);
    f.conocimiento->setText(c->numero_crt);
    f.linea->setText(QString::number(l->linea));
    f.contenedor->setText(a->contenedor);
    f.bultos->setText(muestro_numero_formulario(a->bultos, 3));
    f.operacion->setCurrentIndex(item_operacion_codigo(a->operacion));
    if (f.exec() != QDialog::Accepted)
        return;
    a->operacion = codigo_operacion_item(f.operacion->currentIndex());
    a->bultos = leo_numero_formulario(f.bultos->text()).value_or(0);
    if (l->numerado)
        l->operacion = QStringLiteral("M");
    Muestro_asos_contenedores();
}

void TFrm_Manifiestos::Eliminar4Click()
{
    Mic_CRT* c = nullptr;
    Mic_linea* l = nullptr;
    aso_linea_conten* a = nullptr;
    if (!aso_elegida(c, l, a))
        return;
    for (int k = 0; k < l->Asoc_Cont.Count(); ++k)
        if (l->Asoc_Cont.get_item(k) == a) {
            l->Asoc_Cont.elimino(k);
            break;
        }
    Muestro_asos_contenedores();
}

int TFrm_Manifiestos::pais_paso_elegido() const
{
    const int i = indice_fila(paises_paso);
    return gl_mic && gl_mic->Paises_Paso.get_item(i) ? i : -1;
}

void TFrm_Manifiestos::Agregar1Click()
{
    if (!gl_mic)
        return;
    auto& pp = gl_mic->Paises_Paso;
    pais_paso& nuevo = pp.add();
    Tfrm_pais_paso f(this);
    f.p = &nuevo;
    if (f.exec() != QDialog::Accepted) {
        pp.elimino(pp.Count() - 1);
        return;
    }
    muestro_paises_paso();
    marco_cambio();
}

void TFrm_Manifiestos::Modificar1Click()
{
    const int i = pais_paso_elegido();
    if (i < 0)
        return;
    pais_paso& p = *gl_mic->Paises_Paso.get_item(i);
    if (!p.numerado) {
        Tfrm_pais_paso f(this);
        f.p = &p;
        f.Cargo_form();
        f.exec();
    }
    muestro_paises_paso();
    marco_cambio();
}

void TFrm_Manifiestos::Eliminar1Click()
{
    const int i = pais_paso_elegido();
    if (i < 0)
        return;
    pais_paso& p = *gl_mic->Paises_Paso.get_item(i);
    if (p.numerado)
        p.operacion = QStringLiteral("B");
    else
        gl_mic->Paises_Paso.elimino(i);
    muestro_paises_paso();
    marco_cambio();
}

void TFrm_Manifiestos::Numerado1Click()
{
    const int i = pais_paso_elegido();
    if (i < 0)
        return;
    pais_paso& p = *gl_mic->Paises_Paso.get_item(i);
    if (!p.numerado) {
        p.numerado = true;
        p.operacion.clear();
    }
    marco_cambio();
    muestro_paises_paso();
}

void TFrm_Manifiestos::Nonumerado1Click()
{
    const int i = pais_paso_elegido();
    if (i < 0)
        return;
    pais_paso& p = *gl_mic->Paises_Paso.get_item(i);
    if (p.numerado) {
        p.numerado = false;
        p.operacion = QStringLiteral("A");
    }
    marco_cambio();
    muestro_paises_paso();
}

void TFrm_Manifiestos::BotonOEAClick()
{
    if (gl_mic)
        Cargo_Form(gl_mic->OEA, this);
}

void TFrm_Manifiestos::malClick()
{
    if (!gl_mic)
        return;
    Tpanta_err f(this);
    f.muestro(gl_mic->id(), gl_mic->numero);
    f.exec();
}

void TFrm_Manifiestos::sbVerPDFClick()
{
    abro_pdf_origen(CaminoPDF);
}

// ---- Fleet, cities and company ----

void TFrm_Manifiestos::relleno_choferes(QComboBox* combo, bool blanco, int elegido_)
{
    if (!gl_chofer)
        return;
    lleno(combo, [](ListaItems& l) { gl_chofer->cargo_combo(l); }, true, blanco);
    elijo_cod(combo, elegido_);
}

int TFrm_Manifiestos::camion_en_formulario(int codigo)
{
    if (!gl_camiones)
        return 0;
    bool cargado = true;
    if (codigo <= 0)
        gl_camiones->inicializo();
    else if (!sin_errores([&] { cargado = gl_camiones->cargo(codigo); }) || !cargado)
        return 0;
    Tfrmcamion f(this);
    if (codigo > 0)
        f.Cargo_Form();
    if (f.exec() != QDialog::Accepted)
        return 0;
    const int cod = gl_camiones->codigo;
    lleno(mat_trac, [](ListaItems& l) { gl_camiones->cargo_combo(l); }, true, false);
    elijo_cod(mat_trac, cod);
    mat_tracChange();
    marco_cambio();
    return cod;
}

int TFrm_Manifiestos::semi_en_formulario(int codigo)
{
    if (!gl_semis)
        return 0;
    bool cargado = true;
    gl_semis->inicializo();
    if (codigo > 0 && (!sin_errores([&] { cargado = gl_semis->cargo(codigo); }) || !cargado))
        return 0;
    TfrmSemi f(this);
    f.cargo_form();
    if (f.exec() != QDialog::Accepted)
        return 0;
    const int cod = gl_semis->codigo;
    // The blank first item stays, so that "no trailer" can still be chosen.
    lleno(mat_ac, [](ListaItems& l) { gl_semis->cargo_combo(l); }, true, true);
    elijo_cod(mat_ac, cod);
    return cod;
}

int TFrm_Manifiestos::chofer_en_formulario(int codigo, QComboBox* combo)
{
    if (!gl_chofer)
        return 0;
    bool cargado = true;
    if (codigo <= 0)
        gl_chofer->inicializo();
    else if (!sin_errores([&] { cargado = gl_chofer->cargo(codigo); }) || !cargado)
        return 0;
    TfrmChofer f(this);
    f.cargo_form();
    if (f.exec() != QDialog::Accepted)
        return 0;
    const int cod = gl_chofer->Codigo;
    const int primero = combo == choferes ? cod : codigo_elegido(choferes);
    const int segundo = combo == cmbSegundoChofer ? cod : codigo_elegido(cmbSegundoChofer);
    // The second driver's list keeps its blank first item: "no second driver" stays choosable.
    relleno_choferes(choferes, false, primero);
    relleno_choferes(cmbSegundoChofer, true, segundo);
    return cod;
}

void TFrm_Manifiestos::SpeedButton1Click()
{
    camion_en_formulario(0);
}

void TFrm_Manifiestos::SpeedButton3Click()
{
    const int cod = codigo_elegido(mat_trac);
    if (cod > 0)
        camion_en_formulario(cod);
}

void TFrm_Manifiestos::SpeedButton2Click()
{
    if (semi_en_formulario(0) > 0)
        marco_cambio();
}

void TFrm_Manifiestos::SpeedButton4Click()
{
    const int cod = codigo_elegido(mat_ac);
    if (cod > 0)
        semi_en_formulario(cod);
}

void TFrm_Manifiestos::SpeedButton7Click()
{
    if (chofer_en_formulario(0, choferes) > 0) {
        choferesChange();
        marco_cambio();
    }
}

void TFrm_Manifiestos::SpeedButton15Click()
{
    const int cod = codigo_elegido(choferes);
    if (cod > 0 && chofer_en_formulario(cod, choferes) > 0)
        choferesChange();
}

void TFrm_Manifiestos::SpeedButton10Click()
{
    if (chofer_en_formulario(0, cmbSegundoChofer) > 0)
        marco_cambio();
}

void TFrm_Manifiestos::btnModSegChoferClick()
{
    // The first driver's phone stays as it is: only the second driver changed.
    const int cod = codigo_elegido(cmbSegundoChofer);
    if (cod > 0)
        chofer_en_formulario(cod, cmbSegundoChofer);
}

void TFrm_Manifiestos::nueva_ciudad(QComboBox* pais_combo, QComboBox* ciudad)
{
    const int pais = codigo_elegido(pais_combo);
    if (pais == 0)
        return muestro_mensaje_error(QStringLiteral("Debe indicar el Pais de la Nueva Ciudad"));
    int nueva = 0;
    if (!sin_errores([&] { nueva = agrego_ciudad(this, pais); }) || nueva <= 0)
        return;
    lleno(ciudad, [pais](ListaItems& l) { gl_ciudades->CargoCombo(l, pais); }, false, false);
    elijo_cod(ciudad, nueva);
    marco_cambio();
    if ((ciudad == partida || ciudad == destino) && !cargando)
        armo_ruta();
}

void TFrm_Manifiestos::edito_ciudad(QComboBox* ciudad)
{
    const int cod = codigo_elegido(ciudad);
    bool cargada = false;
    if (!gl_ciudades || cod <= 0 || !sin_errores([&] { cargada = gl_ciudades->CargoCiudad(cod); }) || !cargada)
        return;
    Tform_ciudades f(this);
    f.Cargo_form();
    f.exec();
}

void TFrm_Manifiestos::btnModEmpresaClick()
{
    const int cod = codigo_elegido(empresa);
    bool cargada = false;
    if (!gl_empresa || cod <= 0 || !sin_errores([&] { cargada = gl_empresa->cargo(cod); }) || !cargada)
        return;
    TfrmEmpresas f(this);
    f.Cargo_Form();
    f.exec();
}

}  // namespace dravolt
