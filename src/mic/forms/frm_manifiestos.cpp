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
#include <QGroupBox>
#include <QKeyEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace dravolt {

using namespace manifiestos;

namespace {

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
// sequences of values give equal bytes, without a stream's per-value work. Each value is copied
// into a plain buffer that grows only when full, made a byte array once at the end.
class Huella {
public:
    explicit Huella(size_t reserva = 0) : m_bytes(std::max<size_t>(reserva, 64)) {}
    template <typename T>
    Huella& operator<<(const T& v)
    {
        static_assert(std::is_arithmetic_v<T>);
        pongo(&v, sizeof v);
        return *this;
    }
    Huella& operator<<(const QString& t)
    {
        *this << static_cast<qint64>(t.size());
        pongo(t.constData(), static_cast<size_t>(t.size()) * sizeof(QChar));
        return *this;
    }
    QByteArray bytes() const { return QByteArray(m_bytes.data(), static_cast<qsizetype>(m_usados)); }

private:
    [[gnu::always_inline]] void pongo(const void* p, size_t n)
    {
        if (m_usados + n > m_bytes.size()) [[unlikely]]
            crezco(n);
        std::memcpy(m_bytes.data() + m_usados, p, n);
        m_usados += n;
    }
    void crezco(size_t n) { m_bytes.resize(std::max(m_bytes.size() * 2, m_usados + n)); }
    std::vector<char> m_bytes;
    size_t m_usados = 0;
};

// Everything of the manifest the lines grid and the containers grids show, to tell whether a
// refill would show the same rows.
QByteArray detalle_mostrado(const mic& m)
{
    // Room for a line's values and a CRT's, taken at once.
    Huella s(static_cast<size_t>(m.crts.Count()) * 256 + 64);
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
    return s.bytes();
}

}  // namespace

TFrm_Manifiestos::TFrm_Manifiestos(QWidget* parent) : QDialog(parent)
{
    creo_controles();
    conecto_controles();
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

void TFrm_Manifiestos::conecto_controles()
{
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
    muestro_viaje(m);
    muestro_medio_y_aduanas(m);
    muestro_numero_dna(m);
    sin_errores([&] { mal->setVisible(m.id() > 0 && m.tiene_errores(m.id())); });
    muestro_ruta_guardada(m);
    muestro_documento_precedente(m);
    empresaExit();
    {
        const QSignalBlocker b(numero);
        numero->setText(m.numero);
    }
    muestro_detalle_guardado(m);
    muestro_paises_paso();
    cargando = false;
    PanelPDF->setVisible(!CaminoPDF.isEmpty());
    muestro_oficializacion(m);
}

// The company, type, origin, destination, places of operation and dates of the trip.
void TFrm_Manifiestos::muestro_viaje(mic& m)
{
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
}

// The truck, trailer, drivers and passengers, the customs offices, and the company whose CRTs are
// listed.
void TFrm_Manifiestos::muestro_medio_y_aduanas(const mic& m)
{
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
}

// The customs number; a manifest numbered automatically shows it greyed, without the button that
// enables it.
void TFrm_Manifiestos::muestro_numero_dna(const mic& m)
{
    nro->setText(m.numero_dna);
    if (m.mic_aut == 1) {
        QPalette p = nro->palette();
        p.setColor(QPalette::Base, kPlata);
        nro->setPalette(p);
        rayo->hide();
    }
}

// The itinerary as stored, and what the save compares it with.
void TFrm_Manifiestos::muestro_ruta_guardada(const mic& m)
{
    pongo_texto(ruta, junto_ruta(m.ruta1, m.ruta2, m.ruta3));
    m_ruta_mostrada = ruta->toPlainText();
    m_ruta_guardada = {m.ruta1, m.ruta2, m.ruta3};
    m_ruta_propuesta.olvido();   // the manifest's own itinerary is its choice too
    transito->setChecked(m.transito);
    celular->setText(m.celular);
}

void TFrm_Manifiestos::muestro_documento_precedente(const mic& m)
{
    tipo_doc_pre->setCurrentIndex(m.tipo_doc_pre >= 0 && m.tipo_doc_pre < 3 ? m.tipo_doc_pre : 0);
    tipo_doc_preChange();
    if (gl_tipo_transp)
        tipo_transp_pre->setCurrentIndex(tipo_transp_pre->findText(gl_tipo_transp->doy_nombre(m.tipo_transp_doc_pre), Qt::MatchExactly));
    tipo_mic_doc_pre->setCurrentIndex(m.tipo_mic_doc_pre >= 0 && m.tipo_mic_doc_pre < 2 ? m.tipo_mic_doc_pre : -1);
    nro_mic_doc_pre->setText(m.nro_mic_doc_pre);
    recinto_doc_pre->setText(m.depo_mic_doc_pre);
    muestro_fecha_mascara(fecha_doc_pre, m.fecha_mic_doc_pre);
    gex_doc_pre->setText(m.gex_doc_pre);
}

// The lines and containers, unless the editor was just made from this same manifest and shows
// them already.
void TFrm_Manifiestos::muestro_detalle_guardado(const mic& m)
{
    // The editor was just made from this same manifest: its lines and containers are shown.
    QByteArray detalle;
    if (!m_detalle_al_crear.isEmpty())
        sin_errores([&] { detalle = detalle_mostrado(m); });
    if (detalle.isEmpty() || detalle != m_detalle_al_crear) {
        mostrar_crt_afectados();
        muestro_contenedores();
    }
    m_detalle_al_crear.clear();
}

// The date and time a ballast manifest was made official, and the web option.
void TFrm_Manifiestos::muestro_oficializacion(const mic& m)
{
    grupo_oficializacion->setVisible(m.numerado && m.crts.Count() == 0);
    if (m.numerado && m.crts.Count() == 0 && m.FechaOficializacion.size() >= 14) {
        const QString& f = m.FechaOficializacion;
        fecha_ofi->setText(f.mid(6, 2) + QLatin1Char('/') + f.mid(4, 2) + QLatin1Char('/') + f.left(4));
        hora_ofi->setText(f.mid(8, 2) + QLatin1Char(':') + f.mid(10, 2) + QLatin1Char(':') + f.mid(12, 2));
    }
    MostrarOficializaWeb();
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
    for (TListViewEx* l : {lista, paises_paso, contenedores, asos_contenedores})
        l->clear();
    lineas->vacio_conservando_filas();   // its rows written over by the next fill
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
