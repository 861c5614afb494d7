#include "crt/forms/frm_crt.h"

#include "common/forms/teclado_formularios.h"

#include "app/objetos.h"
#include "common/ajustes.h"
#include "common/bitacora.h"
#include "common/fechas.h"
#include "common/forms/aviso_cambios.h"
#include "common/forms/items_combo.h"
#include "common/forms/listviewex.h"
#include "common/forms/numeros_formulario.h"
#include "common/mensajes.h"
#include "crt/chequeo_crt.h"
#include "crt/flete_crt.h"
#include "crt/forms/lin_crt.h"
#include "crt/forms/utiles_consolidado.h"
#include "crt/forms/utiles_crt.h"
#include "crt/guardado_crt.h"
#include "crt/lineas_crt.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"
#include "reference/te_prorrateos.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace dravolt {

namespace {

constexpr int kPaisLocal = 858;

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

QLineEdit* edicion_numero(QWidget* padre, const char* nombre, const QString& ayuda = QString())
{
    auto* e = nueva_edicion(padre, nombre, 20, false);
    e->setAlignment(Qt::AlignRight);
    if (!ayuda.isEmpty())
        e->setToolTip(ayuda);
    return e;
}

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

// A page that scrolls rather than clips on a small screen.
QWidget* pagina_con_desplazamiento(QWidget* contenido)
{
    auto* s = new QScrollArea;
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    s->setWidget(contenido);
    return s;
}

int codigo_de(const QComboBox* c)
{
    return c->currentIndex() < 0 ? 0 : c->currentData().toInt();
}

void elijo(QComboBox* c, int codigo)
{
    const QSignalBlocker b(c);
    c->setCurrentIndex(codigo == 0 && c->count() > 0 && c->itemText(0).isEmpty() ? 0 : c->findData(codigo));
    if (codigo != 0 && c->findData(codigo) < 0)
        c->setCurrentIndex(-1);
}

// A date from its masked edit, already checked by the validation; one of the first days of the
// calendar is the zero date.
QDate fecha_de(const QLineEdit* e)
{
    const auto f = leo_fecha_mascara(e);
    if (!f || es_fecha_cero(*f) || fecha_cero().daysTo(*f) < 10)
        return fecha_cero();
    return *f;
}

// What a row of the lines grid shows of its line.
struct FilaMostrada {
    QStringList descripcion;
    double bultos = 0;
    QString tipobulto;
    double pesobruto = 0;
    double valor = 0;
    int moneda = 0;

    explicit FilaMostrada(const crt_lin& l)
        : descripcion(l.LineasDescripcion), bultos(l.bultos), tipobulto(l.tipobulto), pesobruto(l.pesobruto),
          valor(l.valor), moneda(l.moneda)
    {
    }
    bool operator==(const FilaMostrada&) const = default;
};

// What the lines grid was last filled with: the rows and each currency's name.
struct LineasMostradas {
    std::vector<FilaMostrada> filas;
    QHash<int, QString> monedas;
};

constexpr int kColumnasLinea = 7;
constexpr int kRolColumnasLinea = Qt::UserRole + 0x100;   // marks the row's last column

// A row of the lines grid that makes its texts when the view asks for them (the rows on screen)
// instead of formatting every cell of every line when the grid is filled. It reads the grid's
// snapshot, which it shares; the first value set on it copies its texts into the item's own
// storage, as any other row keeps them.
class FilaLinea final : public QTreeWidgetItem {
public:
    FilaLinea(std::shared_ptr<const LineasMostradas> lineas, int indice)
        : QTreeWidgetItem(QTreeWidgetItem::UserType), m_lineas(std::move(lineas)), m_indice(indice)
    {
        // The item counts as many columns as the grid has.
        QTreeWidgetItem::setData(kColumnasLinea - 1, kRolColumnasLinea, true);
    }

    QVariant data(int columna, int rol) const override
    {
        if (m_lineas) {
            QVariant v = propio(columna, rol);
            if (v.isValid())
                return v;
        }
        return QTreeWidgetItem::data(columna, rol);
    }

    void setData(int columna, int rol, const QVariant& valor) override
    {
        if (m_lineas) {
            for (int c = kColumnasLinea - 1; c >= 0; --c)
                for (int r : {int(Qt::DisplayRole), int(Qt::TextAlignmentRole), int(Qt::UserRole)}) {
                    const QVariant v = propio(c, r);
                    if (v.isValid())
                        QTreeWidgetItem::setData(c, r, v);
                }
            m_lineas.reset();
        }
        QTreeWidgetItem::setData(columna, rol, valor);
    }

private:
    QVariant propio(int columna, int rol) const
    {
        if (rol == Qt::TextAlignmentRole)
            return columna == 0 || columna == 2 || columna == 4 || columna == 5
                       ? QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter))
                       : QVariant();
        if (rol == Qt::UserRole)
            return columna == 0 ? QVariant(m_indice + 1) : QVariant();
        if (rol != Qt::DisplayRole && rol != Qt::EditRole)
            return {};
        const FilaMostrada& l = m_lineas->filas[static_cast<std::size_t>(m_indice)];
        switch (columna) {
        case 0: return QString::number(m_indice + 1);
        case 1: return l.descripcion.join(QStringLiteral("\r\n"));
        case 2: return muestro_cantidad_formulario(l.bultos);
        case 3: return l.tipobulto;
        case 4: return muestro_numero_formulario(l.pesobruto, 3);
        case 5: return muestro_numero_formulario(l.valor, 2);
        case 6: return m_lineas->monedas.value(l.moneda);
        default: return {};
        }
    }

    std::shared_ptr<const LineasMostradas> m_lineas;   // none once the texts are the item's own
    int m_indice;
};

}  // namespace

struct TFrm_Crt::Datos {
    std::vector<crt_lin> lineas;
    std::shared_ptr<const LineasMostradas> mostradas;   // the lines the grid was last filled with
    int numero_automatico = 0;
};

TFrm_Crt::TFrm_Crt(QWidget* parent) : QDialog(parent), d(std::make_unique<Datos>())
{
    setObjectName(QStringLiteral("Frm_Crt"));
    setWindowTitle(QStringLiteral("CRT"));
    creo_controles();
    sin_errores([this] { FormCreate(); });
    aviso = new AvisoCambios(this);
}

void TFrm_Crt::reject()
{
    if (aviso->puedo_cerrar())
        QDialog::reject();
}

TFrm_Crt::~TFrm_Crt() = default;

const std::vector<crt_lin>& TFrm_Crt::lineas() const
{
    return d->lineas;
}

void TFrm_Crt::creo_controles()
{
    auto* principal = new QVBoxLayout(this);

    // ---- Head: number, company, dangerous goods ----
    numero = nueva_edicion(this, "numero", 25, true);
    empresa = nuevo_combo(this, "empresa");
    empresa->setMinimumContentsLength(25);
    peligro = casilla(this, "peligro", QStringLiteral("Mercaderia Peligrosa"));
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

    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    principal->addWidget(paginas, 1);

    // ---- Page "Datos Generales" ----
    datos_generales = new QWidget;
    datos_generales->setObjectName(QStringLiteral("datos_generales"));
    auto* g = new QFormLayout(datos_generales);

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

    transito = casilla(datos_generales, "transito", QStringLiteral("Crt de Transito"));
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
    g->addRow(en_fila(datos_generales, {transito, panel_transito, new QLabel(QStringLiteral("Imagen:")), imagen}, 1));

    lista = nueva_lista(datos_generales, "lista",
                        {QStringLiteral("Linea"), QStringLiteral("Descripcion"), QStringLiteral("Bultos"),
                         QStringLiteral("Tipo Bulto"), QStringLiteral("Peso Bruto"), QStringLiteral("Valor"),
                         QStringLiteral("Moneda")});
    for (int c : {0, 2, 4, 5})
        lista->setTagColumna(c, 1);
    lista->setMinimumHeight(120);
    lista->setColumnWidth(1, 280);
    PopupMenu1 = menu_de_lista(lista, "PopupMenu1");
    Agregar1 = item_menu(PopupMenu1, "Agregar1", QStringLiteral("Agregar"));
    Modificar1 = item_menu(PopupMenu1, "Modificar1", QStringLiteral("Modificar"));
    Eliminar1 = item_menu(PopupMenu1, "Eliminar1", QStringLiteral("Eliminar"));
    g->addRow(lista);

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
    PanelPDF->hide();
    g->addRow(PanelPDF);
    paginas->addTab(pagina_con_desplazamiento(datos_generales), QStringLiteral("Datos Generales"));

    // ---- Page "Datos Adicionales" ----
    datos_adicionales = new QWidget;
    datos_adicionales->setObjectName(QStringLiteral("datos_adicionales"));
    auto* a = new QFormLayout(datos_adicionales);
    pais_origen = nuevo_combo(datos_adicionales, "pais_origen");
    a->addRow(QStringLiteral("Origen de la Mercaderia:"), pais_origen);
    aduana_origen = nuevo_combo(datos_adicionales, "aduana_origen");
    a->addRow(QStringLiteral("Aduana de Origen:"), aduana_origen);
    aduana_destino = nuevo_combo(datos_adicionales, "aduana_destino");
    a->addRow(QStringLiteral("Aduana de Destino:"), aduana_destino);
    edtfact = nueva_edicion(datos_adicionales, "edtfact", 80, false);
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

    auto* detalle = new QGroupBox(QStringLiteral("Detalle de Flete"), datos_adicionales);
    auto* dl = new QFormLayout(detalle);
    edtFleteExt = edicion_numero(detalle, "edtFleteExt", QStringLiteral("Campo 19 del Crt"));
    dl->addRow(QStringLiteral("Monto de Flete Externo:"), edtFleteExt);
    edtReembolso = edicion_numero(detalle, "edtReembolso", QStringLiteral("Campo 20 del Crt"));
    dl->addRow(QStringLiteral("Monto de Reembolso :"), edtReembolso);
    a->addRow(detalle);

    auto* desglose = new QGroupBox(QStringLiteral("Desglose de Flete"), datos_adicionales);
    desglose->setToolTip(QStringLiteral("Campo 15 del Crt"));
    auto* dg = new QGridLayout(desglose);
    dg->addWidget(new QLabel(QStringLiteral("Porcentajes")), 0, 1);
    dg->addWidget(new QLabel(QStringLiteral("Importes")), 0, 3);
    dg->addWidget(new QLabel(QStringLiteral("Fijar")), 0, 5);
    dg->addWidget(new QLabel(QStringLiteral("Pagadero en")), 0, 6, 1, 2);
    dg->addWidget(new QLabel(QStringLiteral("Origen           Destino")), 1, 6, 1, 2);
    edtPorCru = edicion_numero(desglose, "edtPorCru");
    edtporNac = edicion_numero(desglose, "edtporNac");
    edtporInt = edicion_numero(desglose, "edtporInt");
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
    const char* tramos[3] = {"Cruce ", "Nacional ", "Internacional "};
    QLineEdit* porc[3] = {edtPorCru, edtporNac, edtporInt};
    QLineEdit* imp[3] = {edtValCru, edtValNac, edtValInt};
    QCheckBox* fijo[3] = {FijoCru, FijoNac, Fijoint};
    QCheckBox* orig[3] = {chkOrigenCru, chkOrigenNac, chkOrigenLim};
    QCheckBox* dest[3] = {chkDestinoCru, chkDestinoNac, chkDestinoLim};
    for (int i = 0; i < 3; ++i) {
        dg->addWidget(new QLabel(QString::fromLatin1(tramos[i])), i + 2, 0);
        dg->addWidget(porc[i], i + 2, 1);
        dg->addWidget(imp[i], i + 2, 3);
        dg->addWidget(fijo[i], i + 2, 5);
        dg->addWidget(orig[i], i + 2, 6);
        dg->addWidget(dest[i], i + 2, 7);
    }
    dg->addWidget(SpeedButton4, 3, 2);
    dg->addWidget(recalculo_porc, 3, 4);
    a->addRow(desglose);
    lugar_flete = nueva_edicion(datos_adicionales, "lugar_flete", 100, false);
    a->addRow(QStringLiteral("Lugar de pago del Flete:"), lugar_flete);
    paginas->addTab(pagina_con_desplazamiento(datos_adicionales), QStringLiteral("Datos Adicionales"));

    // ---- Foot ----
    botones_aceptar_cancelar(this, ok, BitBtn2, principal);
    ok->setObjectName(QStringLiteral("ok"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    resize(900, 680);

    // Reading order: head, the general page top to bottom, the additional page, the buttons.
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
    for (std::size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    // ---- Reactions ----
    auto paso = [this](auto f) { return [this, f] { sin_errores([this, f] { (this->*f)(); }); }; };
    connect(empresa, &QComboBox::activated, this, paso(&TFrm_Crt::empresaExit));
    empresa->installEventFilter(this);
    pais_destino->installEventFilter(this);
    connect(pais_embarque, &QComboBox::activated, this, paso(&TFrm_Crt::pais_embarqueChange));
    connect(pais_destino, &QComboBox::activated, this, [this] {
        sin_errores([this] {
            pais_destinoChange();
            armo_numero_crt(true);
        });
    });
    connect(remitente, &QComboBox::activated, this, [this] { comparo(codigo_de(remitente), gl_crt->remitente); });
    connect(destinatario, &QComboBox::activated, this, paso(&TFrm_Crt::destinatarioChange));
    connect(consignatario, &QComboBox::activated, this, [this] { comparo(codigo_de(consignatario), gl_crt->consignatario); });
    connect(notificar, &QComboBox::activated, this, [this] { comparo(codigo_de(notificar), gl_crt->notificar); });
    connect(dest_transito, &QComboBox::activated, this,
            [this] { comparo(codigo_de(dest_transito), gl_crt->destinatario_transito); });
    connect(destino, &QComboBox::activated, this, [this] { comparo(codigo_de(destino), gl_crt->destino); });
    connect(transito, &QCheckBox::clicked, this, [this] { transitoClick(); });
    connect(peligro, &QCheckBox::clicked, this, [this] { comparo(peligro->isChecked(), gl_crt->peligrosa); });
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

    auto muestro_todos = [this](QComboBox* combo, QCheckBox* chk, bool del_embarque, bool blanco) {
        connect(chk, &QCheckBox::clicked, this, [=, this] {
            sin_errores([=, this] {
                lleno_clientes(combo, del_embarque ? doy_pais_embarque() : doy_pais_destino(), chk->isChecked(), blanco, 0);
            });
        });
    };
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
    partes(SpeedButton2, SpeedButton3, dest_transito, nullptr, false, false);
    connect(nuevo_destino, &QToolButton::clicked, this, paso(&TFrm_Crt::nuevo_destinoClick));

    connect(SpeedButton4, &QToolButton::clicked, this, paso(&TFrm_Crt::SpeedButton4Click));
    connect(recalculo_porc, &QToolButton::clicked, this, paso(&TFrm_Crt::recalculo_porcClick));
    for (int i = 0; i < 3; ++i) {
        QLineEdit* p = porc[i];
        QLineEdit* m = imp[i];
        connect(fijo[i], &QCheckBox::toggled, this, [p, m](bool marcado) {
            p->setEnabled(!marcado);
            m->setEnabled(!marcado);
        });
        QCheckBox* o = orig[i];
        QCheckBox* de = dest[i];
        connect(o, &QCheckBox::clicked, this, [this, o, de] { pagadero(o, de); });
        connect(de, &QCheckBox::clicked, this, [this, o, de] { pagadero(de, o); });
    }

    connect(Agregar1, &QAction::triggered, this, paso(&TFrm_Crt::Agregar1Click));
    connect(Modificar1, &QAction::triggered, this, paso(&TFrm_Crt::Modificar1Click));
    connect(Eliminar1, &QAction::triggered, this, paso(&TFrm_Crt::Eliminar1Click));
    connect(lista, &QTreeWidget::itemDoubleClicked, this, paso(&TFrm_Crt::Modificar1Click));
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
        boton_con_tecla(a.agregar, kTeclaAgregar, a.campo);
        if (a.editar)
            boton_con_tecla(a.editar, kTeclaEditar, a.campo);
        if (a.casilla)
            boton_con_tecla(a.casilla, kTeclaCasilla, a.campo);
    }
    // The lines from the keyboard: Insert adds, Enter changes, Delete removes.
    auto disparo = [](QAction* a) { return [a] { if (a->isEnabled()) a->trigger(); }; };
    teclas_lista(lista, disparo(Agregar1), disparo(Modificar1), disparo(Eliminar1));
    connect(sbVerPDF, &QToolButton::clicked, this, [this] { sbVerPDFClick(); });
    connect(ok, &QPushButton::clicked, this, [this] { okClick(); });

    // Ctrl+Tab and Ctrl+Shift+Tab change page wherever the focus is.
    auto* siguiente = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    auto* anterior = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    auto* anterior2 = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this);
    auto cambio = [this](int paso) {
        const int n = paginas->count();
        paginas->setCurrentIndex((paginas->currentIndex() + paso + n) % n);
    };
    connect(siguiente, &QShortcut::activated, this, [cambio] { cambio(1); });
    connect(anterior, &QShortcut::activated, this, [cambio] { cambio(-1); });
    connect(anterior2, &QShortcut::activated, this, [cambio] { cambio(-1); });
}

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

void TFrm_Crt::FormCreate()
{
    cambio_datos = false;
    alta = true;
    empresaAnterior = 0;
    cambiarNumero = true;
    lleno_empresas(empresa);
    empresa->setCurrentIndex(empresa->findText(gl_empresa_def, Qt::MatchExactly));
    if (empresa->count() == 1)
        empresa->setCurrentIndex(0);
    panel_transito->hide();
    if (gl_paises) {
        // Both lists are the same: read once.
        lleno_combo(pais_embarque, [](ListaItems& l) { gl_paises->cargo_combo_tipo_1(l); });
        copio_items_combo(pais_embarque, pais_destino);
    }
    for (QComboBox* c : {pais_embarque, pais_destino}) {
        c->setCurrentIndex(-1);
        agrego_blanco_arriba(c);
        c->setCurrentIndex(0);
    }
    if (gl_prorrateos) {
        lleno_combo(prorrateo_flete, [](ListaItems& l) { gl_prorrateos->Cargo_combo(l); });
        copio_items_combo(prorrateo_flete, prorrateo_seguro);
    }
    for (QComboBox* c : {prorrateo_flete, prorrateo_seguro})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    if (gl_paises)
        lleno_combo(pais_origen, [](ListaItems& l) { gl_paises->cargo_combo(l); });
    pais_origen->setCurrentIndex(-1);
    paginas->setCurrentIndex(0);
    if (gl_condicion)
        lleno_combo(condicion, [](ListaItems& l) { gl_condicion->cargo_combo(l, QDate::currentDate()); });
    condicion->setCurrentIndex(-1);
    CaminoPDF.clear();
    if (gl_crt)
        d->lineas = gl_crt->copia_lineas();
    cargo_lineas();
    empresaExit();
}

int TFrm_Crt::doy_pais_destino() const
{
    return codigo_de(pais_destino);
}

int TFrm_Crt::doy_pais_embarque() const
{
    return codigo_de(pais_embarque);
}

void TFrm_Crt::comparo(int actual, int guardado)
{
    if (!cargando && actual != guardado)
        marco_cambio();
}

void TFrm_Crt::muestro_parte(QComboBox* combo, QCheckBox* todos, int pais, bool blanco, int codigo, bool relleno)
{
    if (relleno)
        lleno_clientes(combo, pais, todos && todos->isChecked(), blanco, codigo);
    else
        elijo(combo, codigo);
    if (codigo > 0 && combo->findData(codigo) < 0 && todos && !todos->isChecked()) {
        // A customer of another country: the list of every customer shows it.
        todos->setChecked(true);
        lleno_clientes(combo, pais, true, blanco, codigo);
    }
}

void TFrm_Crt::Cargo_Form(bool mostrarAfectaciones)
{
    cargando = true;
    const crt& c = *gl_crt;
    d->lineas = c.copia_lineas();
    if (!alta && mostrarAfectaciones && gl_mic) {
        QString mics = gl_mic->doy_mic_por_crt_afectado(c.Codigo);
        if (!mics.isEmpty()) {
            mics.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            mics.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            muestro_informacion(QStringLiteral("Crt afectado en los Mic: \n") + mics + QLatin1Char('.'));
            if (gl_crt->afectado_a_mic_numerado(c.Codigo) && c.imagen != 0)
                imagen->setEnabled(false);
        }
    }
    numero->setText(c.Numero);
    elijo(empresa, c.empresa);
    elijo(pais_embarque, c.PaisOrigen);
    pais_embarqueChange();
    muestro_parte(remitente, chkRemitente, c.PaisOrigen, false, c.remitente, false);
    elijo(pais_destino, c.PaisDestino);
    pais_destinoChange();
    muestro_parte(destinatario, chkDestinatario, c.PaisDestino, false, c.destinatario, false);
    muestro_parte(consignatario, chkConsignatario, c.PaisDestino, true, c.consignatario, false);
    muestro_parte(notificar, chkTodosNotificar, c.PaisDestino, true, c.notificar, false);
    elijo(destino, c.destino);
    peligro->setChecked(c.peligrosa);
    transito->setChecked(c.transito);
    panel_transito->setVisible(c.transito);
    elijo(dest_transito, c.destinatario_transito);
    muestro_numero(edtMontoFlete, c.Monto_Flete, 2);
    muestro_numero(edtMontoSeguro, c.Monto_Seguro, 2);
    muestro_numero(edtFleteExt, c.flete_externo, 2);
    muestro_numero(edtReembolso, c.reembolso, 2);
    edtfact->setText(c.factura);
    muestro_numero(edtPorCru, c.porc_cruce, 2);
    muestro_numero(edtporNac, c.porc_nacional, 2);
    muestro_numero(edtporInt, c.porc_internacional, 2);
    SpeedButton4Click();
    imagen->setText(QString::number(c.imagen));
    elijo(prorrateo_flete, c.Prorrateo_Flete);
    elijo(prorrateo_seguro, c.Prorrateo_Seguro);
    elijo(aduana_destino, c.aduana_destino);
    elijo(aduana_origen, c.aduana_origen);
    chkDestinoCru->setChecked(c.pagdestinocru);
    chkOrigenCru->setChecked(c.pagorigencru && !c.pagdestinocru);
    chkDestinoNac->setChecked(c.pagdestinonac);
    chkOrigenNac->setChecked(c.pagorigennac && !c.pagdestinonac);
    chkDestinoLim->setChecked(c.pagdestinoint);
    chkOrigenLim->setChecked(c.pagorigenint && !c.pagdestinoint);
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
    lugar_emision->setText(c.lugar_emision);
    lugar_carga->setText(c.lugar_carga);
    lugar_flete->setText(c.lugar_flete);
    muestro_fecha_mascara(fecha_carga, c.fecha_carga);
    muestro_fecha_mascara(fecha_emision, c.fecha_emision);
    if (gl_condicion) {
        const bool con_fecha = !es_fecha_cero(c.fecha_emision) && fecha_cero().daysTo(c.fecha_emision) > 10;
        lleno_combo(condicion, [&](ListaItems& l) {
            gl_condicion->cargo_combo(l, con_fecha ? c.fecha_emision : QDate::currentDate());
        });
    }
    condicion->setCurrentIndex(condicion->findText(c.condicion, Qt::MatchExactly));
    cargo_lineas(true);
    elijo(pais_origen, c.origen_mercaderia);
    cargando = false;
    PanelPDF->setVisible(!CaminoPDF.isEmpty());
    empresaExit();
}

void TFrm_Crt::empresaExit()
{
    const int cod = codigo_de(empresa);
    if (cod == empresaAnterior)
        return;
    empresaAnterior = cod;
    armo_numero_crt(false);
}

void TFrm_Crt::armo_numero_crt(bool cambioDesdePaisDestino)
{
    if (!alta || !gl_empresa)
        return;
    const int pe = doy_pais_embarque();
    if (pe > 0 && pe != kPaisLocal)
        return;
    const int emp = codigo_de(empresa);
    const int pd = doy_pais_destino();
    if (emp <= 0)
        return;
    cargando = true;
    gl_empresa->cargo(emp);
    int c0 = 0;
    int cd = 0;
    const QString n0 = gl_empresa->doyNumeroFormateadoPorEmpresaPais(QStringLiteral("CRT"), 0, c0);
    const QString nd = gl_empresa->doyNumeroFormateadoPorEmpresaPais(QStringLiteral("CRT"), pd, cd);
    if (c0 > 0 || cd > 0) {
        cambiarNumero = true;
        const bool del_pais = !nd.isEmpty();
        d->numero_automatico = del_pais ? cd : c0;
        numero->setText(del_pais ? nd : n0);
    } else if (cambiarNumero) {
        cambiarNumero = false;
        d->numero_automatico = 0;
        if (!cambioDesdePaisDestino)
            numero->clear();
    }
    cargando = false;
}

void TFrm_Crt::pais_embarqueChange()
{
    const int pais = doy_pais_embarque();
    lleno_clientes(remitente, pais, chkRemitente->isChecked(), false, codigo_de(remitente));
    lleno_combo(aduana_origen, [&](ListaItems& l) {
        if (gl_aduanas)
            gl_aduanas->CargoCombo(l, pais);
    });
    aduana_origen->setCurrentIndex(-1);
    comparo(pais, gl_crt->PaisOrigen);
}

void TFrm_Crt::pais_destinoChange()
{
    const int pais = doy_pais_destino();
    const int dest = codigo_de(destinatario);
    const int cons = codigo_de(consignatario);
    const int noti = codigo_de(notificar);
    // The four combos list the customers of the same country: each list (of the country, or of
    // every customer) is read once, into the first combo that shows it, and copied to the others.
    struct Leido {
        const QComboBox* combo = nullptr;
        bool con_blanco = false;
    } leidos[2];
    auto clientes = [&](QComboBox* combo, bool todos, bool blanco, int elegido) {
        Leido& l = leidos[todos ? 1 : 0];
        if (l.combo) {
            lleno_clientes_de(l.combo, l.con_blanco, combo, blanco, elegido);
        } else if (lleno_clientes(combo, pais, todos, blanco, elegido)) {
            l.combo = combo;
            l.con_blanco = blanco;
        }
    };
    clientes(destinatario, chkDestinatario->isChecked(), false, dest);
    {
        const QSignalBlocker b(destino);
        lleno_combo(destino, [&](ListaItems& l) {
            if (gl_ciudades)
                gl_ciudades->CargoCombo(l, pais);
        });
        destino->setCurrentIndex(-1);
    }
    clientes(dest_transito, false, false, 0);
    lleno_combo(aduana_destino, [&](ListaItems& l) {
        if (gl_aduanas)
            gl_aduanas->CargoCombo(l, pais);
    });
    aduana_destino->setCurrentIndex(-1);
    clientes(consignatario, chkConsignatario->isChecked(), true, cons);
    clientes(notificar, chkTodosNotificar->isChecked(), true, noti);
    comparo(pais, gl_crt->PaisDestino);
}

void TFrm_Crt::destinatarioChange()
{
    // A CRT not in transit keeps its transit addressee equal to its addressee.
    if (panel_transito->isHidden())
        elijo(dest_transito, codigo_de(destinatario));
    comparo(codigo_de(destinatario), gl_crt->destinatario);
}

void TFrm_Crt::transitoClick()
{
    panel_transito->setVisible(transito->isChecked());
    comparo(transito->isChecked(), gl_crt->transito);
}

void TFrm_Crt::agrego_parte(QComboBox* combo, QCheckBox* todos, bool del_embarque, bool blanco)
{
    const int pais = del_embarque ? doy_pais_embarque() : doy_pais_destino();
    const int nuevo = agrego_cliente(this, pais);
    if (nuevo <= 0)
        return;
    muestro_parte(combo, todos, pais, blanco, nuevo);
    if (combo == destinatario)
        destinatarioChange();
    comparo(nuevo, -1);
}

void TFrm_Crt::modifico_parte(QComboBox* combo, QCheckBox* todos, bool del_embarque, bool blanco)
{
    const int cod = modifico_cliente(this, codigo_de(combo));
    if (cod <= 0)
        return;
    const int pais = del_embarque ? doy_pais_embarque() : doy_pais_destino();
    // Every combo showing that customer shows its new name.
    struct Parte {
        QComboBox* combo;
        QCheckBox* todos;
        int pais;
        bool blanco;
    };
    const Parte partes[] = {{remitente, chkRemitente, doy_pais_embarque(), false},
                            {destinatario, chkDestinatario, doy_pais_destino(), false},
                            {consignatario, chkConsignatario, doy_pais_destino(), true},
                            {notificar, chkTodosNotificar, doy_pais_destino(), true},
                            {dest_transito, nullptr, doy_pais_destino(), false}};
    for (const Parte& p : partes) {
        const int elegido = codigo_de(p.combo);
        if (p.combo != combo && elegido != cod)
            continue;
        muestro_parte(p.combo, p.todos, p.pais, p.blanco, elegido);
    }
    muestro_parte(combo, todos, pais, blanco, cod);
}

void TFrm_Crt::nuevo_destinoClick()
{
    const int pais = doy_pais_destino();
    if (pais == 0) {
        muestro_mensaje_error(QStringLiteral("Debe indicar el Pais de la Nueva Ciudad"));
        return;
    }
    const int nueva = agrego_ciudad(this, pais);
    if (nueva <= 0)
        return;
    lleno_combo(destino, [&](ListaItems& l) { gl_ciudades->CargoCombo(l, pais); });
    elijo(destino, nueva);
    comparo(nueva, gl_crt->destino);
}

void TFrm_Crt::pagadero(QCheckBox* marcado, QCheckBox* otro)
{
    if (!marcado->isChecked())
        return;
    otro->setChecked(false);
    if (marcado == chkOrigenLim)
        lugar_flete->setText(lugar_emision->text());
    else if (marcado == chkDestinoLim)
        lugar_flete->setText(destino->currentText() + QStringLiteral(" - ") + pais_destino->currentText());
}

void TFrm_Crt::muestro_tramos(bool porcentajes, bool importes, const double* porc, const double* imp)
{
    QLineEdit* p[3] = {edtPorCru, edtporNac, edtporInt};
    QLineEdit* m[3] = {edtValCru, edtValNac, edtValInt};
    for (int i = 0; i < 3; ++i) {
        if (porcentajes)
            muestro_numero(p[i], porc[i], 2);
        if (importes)
            muestro_numero(m[i], imp[i], 2);
    }
}

namespace {

TramosFlete leo_tramos(QLineEdit* const p[3], QLineEdit* const m[3], QCheckBox* const f[3])
{
    TramosFlete t;
    for (int i = 0; i < 3; ++i) {
        t.porcentaje[static_cast<std::size_t>(i)] = leo_numero_indulgente(p[i]->text());
        t.importe[static_cast<std::size_t>(i)] = leo_numero_indulgente(m[i]->text());
        t.fijo[static_cast<std::size_t>(i)] = f[i]->isChecked();
    }
    return t;
}

}  // namespace

void TFrm_Crt::SpeedButton4Click()
{
    QLineEdit* const p[3] = {edtPorCru, edtporNac, edtporInt};
    QLineEdit* const m[3] = {edtValCru, edtValNac, edtValInt};
    QCheckBox* const f[3] = {FijoCru, FijoNac, Fijoint};
    TramosFlete t = leo_tramos(p, m, f);
    const QString error = reparto_flete(leo_numero_indulgente(edtMontoFlete->text()), t);
    if (!error.isEmpty()) {
        if (!cargando)
            muestro_mensaje_error(error);
        return;
    }
    muestro_tramos(false, true, t.porcentaje.data(), t.importe.data());
}

void TFrm_Crt::recalculo_porcClick()
{
    QLineEdit* const p[3] = {edtPorCru, edtporNac, edtporInt};
    QLineEdit* const m[3] = {edtValCru, edtValNac, edtValInt};
    QCheckBox* const f[3] = {FijoCru, FijoNac, Fijoint};
    TramosFlete t = leo_tramos(p, m, f);
    const QString error = recalculo_porcentajes(leo_numero_indulgente(edtMontoFlete->text()), t);
    if (!error.isEmpty()) {
        muestro_mensaje_error(error);
        return;
    }
    muestro_tramos(true, true, t.porcentaje.data(), t.importe.data());
}

void TFrm_Crt::cargo_lineas(bool solo_si_cambiaron)
{
    if (solo_si_cambiaron && d->mostradas && lista->topLevelItemCount() == static_cast<int>(d->lineas.size())
        && std::equal(d->lineas.begin(), d->lineas.end(), d->mostradas->filas.begin(), d->mostradas->filas.end(),
                      [](const crt_lin& l, const FilaMostrada& m) { return FilaMostrada(l) == m; })) {
        // The grid already shows these lines (the editor was just made from the same CRT).
        int i = 0;
        for (crt_lin& l : d->lineas)
            l.linea = ++i;
        return;
    }
    auto mostradas = std::make_shared<LineasMostradas>();
    mostradas->filas.reserve(d->lineas.size());
    int i = 0;
    for (crt_lin& l : d->lineas) {
        l.linea = ++i;
        mostradas->filas.emplace_back(l);
        if (!mostradas->monedas.contains(l.moneda))     // each currency's name looked up once
            mostradas->monedas.insert(l.moneda, gl_monedas ? gl_monedas->doy_nombre(l.moneda) : QString());
    }
    lista->comienzo_cambios();
    lista->clear();
    d->mostradas = mostradas;
    QList<QTreeWidgetItem*> filas;
    filas.reserve(static_cast<qsizetype>(d->lineas.size()));
    for (int f = 0; f < i; ++f)
        filas << new FilaLinea(mostradas, f);
    lista->addTopLevelItems(filas);
    lista->termino_cambios();
}

void TFrm_Crt::Agregar1Click()
{
    crt_lin nueva;
    nueva.inicializo_linea();
    Tlin_crt f(this);
    f.linea = &nueva;
    if (f.exec() != QDialog::Accepted)
        return;
    d->lineas.push_back(nueva);
    marco_cambio();
    aviso->marco();
    cargo_lineas();
}

void TFrm_Crt::Modificar1Click()
{
    const int fila = fila_elegida(lista);
    if (fila < 1 || fila > static_cast<int>(d->lineas.size()))
        return;
    crt_lin copia = d->lineas[static_cast<std::size_t>(fila - 1)];
    Tlin_crt f(this);
    f.linea = &copia;
    f.cargo_form();
    if (f.exec() != QDialog::Accepted)
        return;
    // Manifests carry the stored line: its packages, weight and value change only when confirmed.
    const QString pregunta = pregunta_cambio_linea_afectada(lineas_afectadas(gl_crt->base(), gl_crt->Codigo),
                                                            d->lineas[static_cast<std::size_t>(fila - 1)], copia);
    if (!pregunta.isEmpty() && !pregunto_confirmacion(pregunta))
        return;
    d->lineas[static_cast<std::size_t>(fila - 1)] = copia;
    marco_cambio();
    aviso->marco();
    cargo_lineas();
    lista->setCurrentItem(lista->topLevelItem(fila - 1));
}

void TFrm_Crt::Eliminar1Click()
{
    const int fila = fila_elegida(lista);
    if (fila < 1 || fila > static_cast<int>(d->lineas.size()))
        return;
    const std::size_t i = static_cast<std::size_t>(fila - 1);
    const QString motivo = motivo_para_no_eliminar_linea(lineas_afectadas(gl_crt->base(), gl_crt->Codigo), d->lineas, i);
    if (!motivo.isEmpty()) {
        muestro_mensaje_error(motivo);
        return;
    }
    if (linea_con_datos(d->lineas[i]) && !pregunto_confirmacion(QStringLiteral("¿Desea eliminar la linea %1?").arg(fila)))
        return;
    d->lineas.erase(d->lineas.begin() + (fila - 1));
    marco_cambio();
    aviso->marco();
    cargo_lineas();
}

void TFrm_Crt::sbVerPDFClick()
{
    abro_pdf_origen(CaminoPDF);
}

bool TFrm_Crt::rechazo_general(QWidget* foco, const QString& mensaje)
{
    paginas->setCurrentIndex(0);
    return rechazo(foco, mensaje);
}

bool TFrm_Crt::valido()
{
    // What "Aceptar" would save, as far as the checks read it.
    cabezal_crt v;
    v.Numero = numero->text().trimmed();
    v.empresa = codigo_de(empresa);
    v.remitente = codigo_de(remitente);
    v.destinatario = codigo_de(destinatario);
    v.destino = codigo_de(destino);
    v.Monto_Flete = leo_numero_indulgente(edtMontoFlete->text());
    v.Prorrateo_Flete = codigo_de(prorrateo_flete);
    v.Prorrateo_Seguro = codigo_de(prorrateo_seguro);
    const auto r = rechazo_crt(v, d->lineas, [&] { return gl_crt->existe(v.Numero, v.empresa, gl_crt->Codigo); });
    if (r) {
        QWidget* const focos[] = {nullptr, numero, empresa, remitente, destinatario, destino, edtMontoFlete,
                                  prorrateo_flete, prorrateo_seguro};
        return rechazo_general(focos[static_cast<int>(r->campo)], r->mensaje);
    }
    // A date the calendar does not have is refused on its page, never stored as no date.
    const int pagina = paginas->currentIndex();
    paginas->setCurrentIndex(1);    // "Datos Adicionales", where the dates are
    if (!fecha_o_rechazo(fecha_emision, QStringLiteral("Fecha de emisión incorrecta"))
        || !fecha_o_rechazo(fecha_carga, QStringLiteral("Fecha de carga incorrecta")))
        return false;
    paginas->setCurrentIndex(pagina);
    return hay_desglose_flete();
}

bool TFrm_Crt::hay_desglose_flete()
{
    // The printed waybill shows the freight only through its legs, each paid at origin or at
    // destination: a freight whose legs would all be stored at zero would print as nothing.
    struct Tramo {
        QCheckBox* origen;
        QCheckBox* destino;
        QLineEdit* importe;
        double guardado;
    };
    const crt& c = *gl_crt;
    const Tramo tramos[] = {{chkOrigenCru, chkDestinoCru, edtValCru, c.val_cru_or + c.val_cru_dest},
                            {chkOrigenNac, chkDestinoNac, edtValNac, c.val_nac_or + c.val_nac_dest},
                            {chkOrigenLim, chkDestinoLim, edtValInt, c.val_int_or + c.val_int_dest}};
    double total = 0;
    QWidget* foco = nullptr;
    for (const Tramo& t : tramos) {
        const double importe = leo_numero_indulgente(t.importe->text());
        // What the save stores for the leg: the typed amount where a box says who pays it.
        if (t.origen->isChecked() || t.destino->isChecked())
            total += importe;
        else
            total += t.guardado;
        if (!foco && importe > 0 && !t.origen->isChecked() && !t.destino->isChecked())
            foco = t.origen;
    }
    const double flete = leo_numero_indulgente(edtMontoFlete->text());
    if (total > 0 && tramos_suman_flete(flete, total))
        return true;
    paginas->setCurrentIndex(1);
    if (!foco)
        foco = edtPorCru->isEnabled() ? static_cast<QWidget*>(edtPorCru) : static_cast<QWidget*>(edtValCru);
    if (total > 0)
        // One freight on every paper: the printed legs and the amount the manifests share out.
        return rechazo(foco, QStringLiteral("Los importes del desglose del flete suman %1 y el Monto Flete es %2: "
                                            "recalcule el desglose o corrija los importes.")
                                 .arg(muestro_numero_formulario(total, 2), muestro_numero_formulario(flete, 2)));
    return rechazo(foco, QStringLiteral("Debe indicar el desglose del flete: el importe de cada tramo y si se paga en "
                                        "origen o en destino"));
}

void TFrm_Crt::okClick()
{
    bool seguir = false;
    if (!sin_errores([&] { seguir = valido(); }) || !seguir)
        return;

    crt& c = *gl_crt;
    // What the opener prepared, given back when the save does not happen.
    const cabezal_crt antes = c;
    const std::vector<crt_lin> lineas_antes = c.copia_lineas();
    auto devuelvo = [&] {
        static_cast<cabezal_crt&>(c) = antes;
        c.reemplazo_lineas(lineas_antes);
    };

    c.empresa = codigo_de(empresa);
    c.peligrosa = peligro->isChecked();
    c.Monto_Flete = leo_numero_indulgente(edtMontoFlete->text());
    c.Monto_Seguro = leo_numero_indulgente(edtMontoSeguro->text());
    c.Numero = numero->text().trimmed();
    c.remitente = codigo_de(remitente);
    c.destinatario = codigo_de(destinatario);
    c.consignatario = codigo_de(consignatario);
    c.notificar = codigo_de(notificar);
    c.PaisOrigen = doy_pais_embarque();
    c.PaisDestino = doy_pais_destino();
    c.destino = codigo_de(destino);
    c.transito = transito->isChecked();
    c.destinatario_transito = codigo_de(dest_transito);
    c.Prorrateo_Flete = codigo_de(prorrateo_flete);
    c.Prorrateo_Seguro = codigo_de(prorrateo_seguro);
    c.origen_mercaderia = codigo_de(pais_origen);
    c.aduana_destino = codigo_de(aduana_destino);
    c.aduana_origen = codigo_de(aduana_origen);
    c.lugar_emision = lugar_emision->text();
    c.fecha_emision = fecha_de(fecha_emision);
    c.lugar_carga = lugar_carga->text();
    c.lugar_flete = lugar_flete->text();
    c.fecha_carga = fecha_de(fecha_carga);
    c.condicion = condicion->currentText();
    c.flete_externo = leo_numero_indulgente(edtFleteExt->text());
    c.reembolso = leo_numero_indulgente(edtReembolso->text());
    c.factura = edtfact->text();
    c.porc_cruce = leo_numero_indulgente(edtPorCru->text());
    c.porc_nacional = leo_numero_indulgente(edtporNac->text());
    c.porc_internacional = leo_numero_indulgente(edtporInt->text());
    c.pagdestinocru = chkDestinoCru->isChecked();
    c.pagorigencru = chkOrigenCru->isChecked();
    c.pagdestinonac = chkDestinoNac->isChecked();
    c.pagorigennac = chkOrigenNac->isChecked();
    c.pagdestinoint = chkDestinoLim->isChecked();
    c.pagorigenint = chkOrigenLim->isChecked();
    c.monedaFlete = 840;
    c.monedaSeguro = 840;
    struct Tramo {
        QCheckBox* origen;
        QCheckBox* destino;
        QLineEdit* importe;
        double* val_or;
        double* val_dest;
    };
    const Tramo tramos[] = {{chkOrigenCru, chkDestinoCru, edtValCru, &c.val_cru_or, &c.val_cru_dest},
                            {chkOrigenNac, chkDestinoNac, edtValNac, &c.val_nac_or, &c.val_nac_dest},
                            {chkOrigenLim, chkDestinoLim, edtValInt, &c.val_int_or, &c.val_int_dest}};
    for (const Tramo& t : tramos) {
        // A leg paid nowhere keeps both stored amounts.
        const double v = leo_numero_indulgente(t.importe->text());
        if (t.destino->isChecked()) {
            *t.val_dest = v;
            *t.val_or = 0;
        }
        if (t.origen->isChecked()) {
            *t.val_or = v;
            *t.val_dest = 0;
        }
    }
    c.imagen = entero_inicial(imagen->text());
    c.fecha_creado = es_fecha_cero(c.fecha_emision) ? QDate::currentDate() : c.fecha_emision;
    c.numero_automatico = alta ? d->numero_automatico : c.numero_automatico;
    c.reemplazo_lineas(d->lineas);

    // The number format is asked about before anything is written.
    dravolt::empresa* numeracion = nullptr;
    if (alta && gl_empresa) {
        gl_empresa->cargo(c.empresa);
        if (!numero_cumple_formato(*gl_empresa, c.Numero, c.PaisDestino)
            && !pregunto_error(c.Numero + QStringLiteral(" no cumple el formato establecido. ¿Desea continuar?"))) {
            devuelvo();
            return;
        }
        numeracion = gl_empresa.get();
    }

    GuardadoCrt r = GuardadoCrt::Fallo;
    sin_errores([&] { r = salvo_crt_con_numeracion(c, numeracion); });
    if (r != GuardadoCrt::Guardado) {
        devuelvo();
        if (numeracion)
            sin_errores([&] { gl_empresa->cargo(codigo_de(empresa)); });   // its counters as stored
        if (r == GuardadoCrt::NumeroExiste)
            rechazo_general(numero, QStringLiteral("Numero de CRT ya existe para esa empresa"));
        return;
    }

    gl_empresa_def = empresa->currentText();
    auto& impresion = impresion_crt();
    if (!impresion.armo_campos_impresion) {
        qCInfo(lcGeneral).noquote() << "Sin impresión instalada: no se arman los campos impresos del crt" << c.Numero;
    } else {
        bool rearmo = true;
        if (!alta && leo_registro_entero(QStringLiteral("PREGUNTO_ARMADO")) == 1)
            rearmo = pregunto_confirmacion(QStringLiteral("¿Desea rearmar la impresión?"));
        if (rearmo)
            sin_errores([&] { impresion.armo_campos_impresion(2, c.Codigo, true); });
    }
    accept();
}

bool TFrm_Crt::nuevo(QWidget* padre)
{
    if (!gl_crt)
        return false;
    gl_crt->inicializo();
    TFrm_Crt f(padre);
    return f.exec() == QDialog::Accepted;
}

bool TFrm_Crt::modifico(QWidget* padre, int codigo, bool mostrarAfectaciones)
{
    if (!gl_crt || codigo <= 0)
        return false;
    bool cargado = false;
    if (!sin_errores([&] { cargado = gl_crt->cargo(codigo); }) || !cargado)
        return false;
    TFrm_Crt f(padre);
    f.alta = false;
    if (!sin_errores([&] { f.Cargo_Form(mostrarAfectaciones); }))
        return false;
    return f.exec() == QDialog::Accepted;
}

}  // namespace dravolt
