// A clerk's walk through the program as it starts on an empty data folder: the databases and
// data sources made by the first start, the start-up work and the main window's commands as the
// program installs them, the forms driven with keys and clicks, the messages shown as the
// program shows them, the papers read back from their PDF. With DRAVOLT_CAPTURAS set, a picture
// of each step is saved there (the whole screen under a window system, the window offscreen).

#include "app/forms/principal.h"
#include "app/forms/ventana_principal.h"
#include "app/objetos.h"
#include "app/tablas.h"
#include "base/mensajes.h"
#include "crt/forms/frm_crt.h"
#include "crt/forms/frmelimino_crt.h"
#include "crt/forms/sel_crt.h"
#include "crt/te_crt.h"
#include "database/vtxquery.h"
#include "mic/forms/frm_manifiestos.h"
#include "mic/forms/leer_mic.h"
#include "mic/te_mic.h"
#include "mic/forms/modi_linea.h"
#include "network/servidor_central.h"
#include "parties/forms/frmcamion.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"
#include "platform/instalacion.h"
#include "printing/motor/exportacion_pdf.h"
#include "printing/te_impresion.h"
#include "reference/te_ciudades.h"
#include "support/espera_prueba.h"
#include "support/estado_ventana_prueba.h"
#include "support/pdf_prueba.h"
#include "support/servidor_prueba.h"
#include "support/columna_prueba.h"
#include "widgets/dialogos_mensajes.h"
#include "widgets/listviewex.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

// ---- Pictures of the steps ----

bool hay_capturas()
{
    return qEnvironmentVariableIsSet("DRAVOLT_CAPTURAS");
}

bool con_sistema_de_ventanas()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

// What the clerk sees while `w` is up: the whole screen under a window system, the window of
// `w` offscreen. Saved as <nombre>.png in DRAVOLT_CAPTURAS, when it is set.
void capturo(QWidget* w, const QString& nombre)
{
    if (!hay_capturas())
        return;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w->window(), kLimiteEspera)) << nombre.toStdString();
    // Whatever the window still has to lay out and paint is painted, and handed to the window
    // system, before the picture.
    QApplication::processEvents();
    w->window()->repaint();
    QGuiApplication::sync();
    QApplication::processEvents();
    const QPixmap foto = con_sistema_de_ventanas() ? QGuiApplication::primaryScreen()->grabWindow(0) : w->window()->grab();
    const QString archivo = qEnvironmentVariable("DRAVOLT_CAPTURAS") + QLatin1Char('/') + nombre + QStringLiteral(".png");
    EXPECT_TRUE(foto.save(archivo)) << archivo.toStdString();
}

// ---- Messages, shown as the program shows them ----

// Every message box goes through the program's own dialogs; each is recorded, its picture taken
// under the name of the step, and answered OK.
class MensajesVistos : public ManejadorMensajes {
public:
    MensajesVistos() : m_anterior(instalo_manejador_mensajes(this)) {}
    ~MensajesVistos() override { instalo_manejador_mensajes(m_anterior); }

    bool muestro(const Mensaje& m) override
    {
        mensajes.push_back(m);
        const QString nombre = paso + QStringLiteral("_mensaje%1").arg(++m_vistos);
        bool visto = false;
        QTimer reloj;
        reloj.setInterval(20);
        QObject::connect(&reloj, &QTimer::timeout, [&] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (visto || !caja || !caja->isVisible())
                return;
            visto = true;
            reloj.stop();
            capturo(caja, nombre);
            QAbstractButton* ok = caja->button(QMessageBox::Ok);
            if (ok)
                ok->click();
            else
                caja->reject();
        });
        reloj.start();
        return m_real.muestro(m);
    }

    std::vector<QString> textos(TipoMensaje tipo) const
    {
        std::vector<QString> r;
        for (const Mensaje& m : mensajes)
            if (m.tipo == tipo)
                r.push_back(m.texto);
        return r;
    }

    std::vector<Mensaje> mensajes;
    QString paso;       // the name of the step, for the pictures of its messages

private:
    ManejadorMensajes* m_anterior;
    ManejadorDialogos m_real;
    int m_vistos = 0;       // messages shown in the walk, for the names of their pictures
};

// ---- Dialogs the commands run modally ----

// The dialogs a command is expected to open, in order, each with what the clerk does in it. A
// step runs with a watch of its own over the dialogs that come after it, so that a step can open
// another dialog from inside its own. A dialog no step is for is reported and closed after a
// while, so that the walk never hangs on it.
class Dialogos {
public:
    Dialogos()
    {
        olvido_ocultos();   // a kept editor closed just before this watch is acted on again
        vigilo();
    }
    ~Dialogos()
    {
        for (QTimer* t : m_relojes)
            delete t;
        if (!m_pasos.empty())
            ADD_FAILURE() << "no se abrió el diálogo esperado: " << m_pasos.front().clase;
    }
    Dialogos(const Dialogos&) = delete;
    Dialogos& operator=(const Dialogos&) = delete;

    template <typename T>
    Dialogos& luego(std::function<void(T*)> accion)
    {
        m_pasos.push_back(Paso{T::staticMetaObject.className(), [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                               [accion](QWidget* w) { accion(qobject_cast<T*>(w)); }});
        return *this;
    }

private:
    struct Paso {
        std::string clase;
        std::function<bool(QWidget*)> es;
        std::function<void(QWidget*)> accion;
    };

    // A dialog already acted on counts again once it was hidden (a kept editor shown anew).
    static void olvido_ocultos()
    {
        for (auto i = m_hechos.begin(); i != m_hechos.end();)
            i = (!*i || !(*i)->isVisible()) ? m_hechos.erase(i) : std::next(i);
    }

    void vigilo()
    {
        auto* reloj = new QTimer;
        m_relojes.push_back(reloj);
        reloj->setInterval(20);
        QObject::connect(reloj, &QTimer::timeout, [this, reloj] { reviso(reloj); });
        reloj->start();
    }

    void reviso(QTimer* reloj)
    {
        olvido_ocultos();
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || qobject_cast<QMessageBox*>(w)
            || std::any_of(m_hechos.begin(), m_hechos.end(), [w](const QPointer<QWidget>& h) { return h == w; })) {
            m_desde = {};
            return;
        }
        if (!m_pasos.empty() && m_pasos.front().es(w)) {
            Paso paso = m_pasos.front();
            m_pasos.pop_front();
            m_hechos.push_back(w);
            m_desde = {};
            reloj->stop();
            vigilo();
            paso.accion(w);
            return;
        }
        const auto ahora = std::chrono::steady_clock::now();
        if (m_desde == std::chrono::steady_clock::time_point{}) {
            m_desde = ahora;
            return;
        }
        if (ahora - m_desde > std::chrono::seconds(10)) {
            ADD_FAILURE() << "se abrió un diálogo que el recorrido no esperaba: " << w->metaObject()->className() << " \""
                          << w->windowTitle().toStdString() << "\"";
            m_desde = {};
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        }
    }

    std::deque<Paso> m_pasos;
    std::vector<QTimer*> m_relojes;
    // The dialogs a step of any watch is acting on: another watch leaves them alone.
    static inline std::vector<QPointer<QWidget>> m_hechos;
    std::chrono::steady_clock::time_point m_desde{};
};

// ---- What the clerk does ----

// Keys into what has the keyboard in the window of `w`.
void escribo(QWidget* w, const QString& texto)
{
    QWidget* destino = w->window()->focusWidget() ? w->window()->focusWidget() : w;
    QTest::keyClicks(destino, texto);
}
void tecla(QWidget* w, Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QWidget* destino = w->window()->focusWidget() ? w->window()->focusWidget() : w;
    QTest::keyClick(destino, k, mod);
}
// A field emptied and typed into.
void tecleo(QLineEdit* e, const QString& texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
}
// An entry of a list chosen.
void elijo(QComboBox* combo, const QString& texto)
{
    const int i = combo->findText(texto, Qt::MatchExactly);
    ASSERT_GE(i, 0) << combo->objectName().toStdString() << ": " << texto.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}
// The page of the editor's tabs that holds `control`, shown.
void pagina_de(TFrm_Manifiestos* f, QWidget* control)
{
    QWidget* pagina = control;
    while (pagina && f->paginas->indexOf(pagina) < 0)
        pagina = pagina->parentWidget();
    ASSERT_NE(pagina, nullptr);
    f->paginas->setCurrentWidget(pagina);
}
void muestro_y_activo(QWidget* w)
{
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w, kLimiteEspera));
}

// The first column of a list, row by row.
QStringList columna_lista(const QTreeWidget* l)
{
    QStringList r;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        r << l->topLevelItem(i)->text(0).trimmed();
    return r;
}

// ---- Reading the papers ----

// A box of a template, in points on its page.
QRectF caja_en_puntos(const PlantillaImpresion& p, const QString& objeto)
{
    for (int i = 0; i < p.Campos.Count(); ++i) {
        const CampoPlantilla& c = *p.Campos.get_item(i);
        if (c.Nombre != objeto)
            continue;
        const double mm_px = 25.4 / 96.0, pt_mm = 72.0 / 25.4;
        return QRectF((p.MargenIZQ + c.CLeft * mm_px) * pt_mm, (p.MargenARR + c.CTop * mm_px) * pt_mm, c.Width * mm_px * pt_mm,
                      c.Height * mm_px * pt_mm);
    }
    return QRectF();
}

// The words the PDF prints inside a box, page after page.
QStringList palabras_en(const QList<std::pair<QString, QRectF>>& palabras, const QRectF& caja)
{
    QStringList r;
    for (const auto& [palabra, r_palabra] : palabras)
        if (caja.contains(r_palabra.center()))
            r << palabra;
    return r;
}

// The first page of a PDF as a picture among the step pictures.
void capturo_pdf(const QString& pdf, const QString& nombre)
{
    if (!hay_capturas() || !hay_programa(QStringLiteral("pdftoppm")))
        return;
    corro(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"),
                                       QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                                       pdf, qEnvironmentVariable("DRAVOLT_CAPTURAS") + QLatin1Char('/') + nombre});
}

// The main database as it is stored now, beside the step pictures, to be read with sqlite3.
void guardo_base(const QString& nombre)
{
    if (!hay_capturas())
        return;
    const QString archivo = qEnvironmentVariable("DRAVOLT_CAPTURAS") + QLatin1Char('/') + nombre + QStringLiteral(".db");
    QFile::remove(archivo);
    gl_db_mic->ejecuto(QStringLiteral("vacuum into '%1'").arg(QString(archivo).replace(QLatin1Char('\''), QStringLiteral("''"))));
}

QString texto_sql(const QString& consulta)
{
    TVtxQuery q(*gl_db_mic);
    q.SQL.Add(consulta);
    q.Open();
    return q.Eof() ? QString() : q.Fields(0).AsString();
}

// ---- The walk ----

class RecorridoOficinista : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hay_programa(QStringLiteral("pdftotext"))) << "Falta poppler-utils (scripts/install-deps)";
        // The customs data a hand-numbered manifest asks for at its save come from no server.
        fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, QStringLiteral("http://127.0.0.1:9"));
        // The first start on an account: the data folder, both databases and their data sources.
        const PreparacionEmbebida r = preparo_base_embebida(QStringLiteral(DRAVOLT_SOURCE_DIR));
        ASSERT_TRUE(r.bien) << r.error.toStdString();
        t = std::make_unique<Tt>();
        t->FormCreate({});
        ASSERT_FALSE(t->terminar);
        principal = std::make_unique<TPrincipal>();
        preparo_ventana_principal(*principal);
        m_abridor = instalo_abridor_escritorio([this](const QString& a) {
            abiertos << a;
            return true;
        });
        datos_de_la_oficina();
    }
    void TearDown() override
    {
        instalo_abridor_escritorio(m_abridor);
        principal.reset();
        libero_objetos();
        gl_empresa_def.clear();
        fijo_ajuste_maquina(VALOR_SERVIDOR_CENTRAL, QString());
    }

    // What an office has typed in before the walk: its company, customers, cities, fleet, and
    // three CRTs whose numbers differ in their last digits.
    void datos_de_la_oficina()
    {
        const auto ciudad = [](const char* nombre, int pais) {
            Ciudades& c = *gl_ciudades;
            c.inicializo();
            c.Nombre = QLatin1String(nombre);
            c.Pais = pais;
            c.SalvoCiudad();
            return c.Codigo;
        };
        buenos_aires = ciudad("BUENOS AIRES", 32);
        ciudad("MONTEVIDEO", 858);
        const auto cliente = [](const char* nombre, int pais) {
            clientes& c = *gl_clientes;
            c.inicializo();
            c.Nombre = QLatin1String(nombre);
            c.Pais = pais;
            EXPECT_TRUE(c.salvo(false)) << nombre;
            return c.Codigo;
        };
        remitente = cliente("EXPORTADORA SA", 858);
        destinatario = cliente("IMPORTADORA SRL", 32);
        empresa& e = *gl_empresa;
        e.inicializo();
        e.nombre = QStringLiteral("TRANSPORTES DEL SUR");
        e.pais = 858;
        e.tipo_doc = 2;
        e.nro_doc = QStringLiteral("210000000019");
        e.nro_doc_ex = QStringLiteral("EXT-100");
        e.salvo();
        cod_empresa = e.codigo;
        gl_empresa_def = e.nombre;
        propietarios& p = *gl_propietarios;
        p.inicializo();
        p.nombre = QStringLiteral("PROPIETARIO SUR");
        p.pais = 858;
        p.tipo_doc = 2;
        p.nro_doc = QStringLiteral("210000000019");
        p.salvo();
        propietario = p.codigo;
        const auto chofer_ = [](const char* nombre, const char* doc) {
            chofer& c = *gl_chofer;
            c.inicializo();
            c.nombre = QLatin1String(nombre);
            c.pais = 858;
            c.tipo_doc = 1;
            c.nro_doc = QLatin1String(doc);
            c.salvo();
            return c.Codigo;
        };
        const int juan = chofer_("JUAN PEREZ", "11111111");
        chofer_("ANA RODRIGUEZ", "22222222");
        const auto semi = [](const char* matricula) {
            semis& s = *gl_semis;
            s.inicializo();
            s.matricula = QLatin1String(matricula);
            s.salvo();
            return s.codigo;
        };
        const int sta = semi("STA5005");
        semi("STB6006");
        camiones& c = *gl_camiones;
        c.inicializo();
        c.matricula = QStringLiteral("SAA1001");        // with its usual driver and trailer
        c.propietario = propietario;
        c.chofer = juan;
        c.acoplado = sta;
        c.ano = 2019;
        c.arrastre = 30;
        c.nroSeguro = QStringLiteral("POL-1001");
        c.vencimientoSeguro = QDate(2030, 12, 31);
        c.salvo();
        c.inicializo();
        c.matricula = QStringLiteral("SAB2002");        // stored without year nor capacity
        c.propietario = propietario;
        c.nroSeguro = QStringLiteral("POL-2002");
        c.vencimientoSeguro = QDate(2030, 12, 31);
        c.salvo();
        for (const auto& [numero, bultos] : {std::pair{"UY4567000350", 3.0}, {"UY4567000400", 4.0}, {"UY4567000402", 2.0}})
            crts[QLatin1String(numero)] = guardo_crt(QLatin1String(numero), bultos);
    }

    int guardo_crt(const QString& numero, double bultos)
    {
        crt c(*gl_db_mic);
        c.Numero = numero;
        c.empresa = cod_empresa;
        c.remitente = remitente;
        c.destinatario = destinatario;
        c.PaisOrigen = 858;
        c.PaisDestino = 32;
        c.destino = buenos_aires;
        c.Monto_Flete = 100;
        c.val_int_or = 100;
        c.pagorigenint = true;
        c.Prorrateo_Flete = 1;
        c.Prorrateo_Seguro = 1;
        c.fecha_creado = QDate::currentDate();
        c.lugar_emision = QStringLiteral("MONTEVIDEO");
        c.fecha_emision = QDate::currentDate();
        crt_lin& l = c.add();
        l.linea = 1;
        l.bultos = bultos;
        l.pesobruto = 10 * bultos;
        l.valor = 100 * bultos;
        l.tipobulto = QStringLiteral("BX");
        l.moneda = 840;
        l.setDescripcion(QStringLiteral("MERCADERIA ") + numero);
        EXPECT_TRUE(c.salvo()) << numero.toStdString();
        return c.Codigo;
    }

    void corro(const char* accion)
    {
        QAction* a = principal->busco_accion(QLatin1String(accion));
        ASSERT_NE(a, nullptr) << accion;
        ASSERT_TRUE(a->isEnabled()) << accion;
        a->trigger();
    }

    // The header of a new EGRESO manifest, filled as the clerk fills it.
    void lleno_cabezal(TFrm_Manifiestos& f, const QString& numero, const QString& camion)
    {
        tecleo(f.numero, numero);
        elijo(f.tipo, QStringLiteral("EGRESO"));
        elijo(f.paisorigen, QStringLiteral("URUGUAY"));
        elijo(f.partida, QStringLiteral("MONTEVIDEO"));
        elijo(f.paisdestino, QStringLiteral("ARGENTINA"));
        elijo(f.destino, QStringLiteral("BUENOS AIRES"));
        elijo(f.mat_trac, camion);
        elijo(f.salida, QStringLiteral("FRAY BENTOS"));
        elijo(f.ciudad_salida, QStringLiteral("MONTEVIDEO"));
        elijo(f.ciudad_entrada, QStringLiteral("BUENOS AIRES"));
        elijo(f.aduana_entrada, QStringLiteral("GUALEGUAYCHU"));
        elijo(f.lugar_op_entrada, QStringLiteral("PUENTE LIBERTADOR GRAL. SAN MARTIN"));
        elijo(f.aduana_destino, QStringLiteral("COLON"));
        elijo(f.lugar_op_destino, QStringLiteral("PUENTE GRAL. ARTIGAS"));
    }

    // A picker of CRTs or manifests: the keyboard starts in its number field, the number typed
    // there and Enter.
    template <typename Selector>
    void tecleo_en_selector(Selector* s, QLineEdit* numero, const QString& escrito, const QString& foto)
    {
        muestro_y_activo(s);
        EXPECT_EQ(s->focusWidget(), numero) << s->windowTitle().toStdString();
        escribo(s, escrito);
        EXPECT_EQ(numero->text(), escrito);
        capturo(s, foto);
        tecla(s, Qt::Key_Return);
    }

    std::unique_ptr<TPrincipal> principal;
    MensajesVistos vistos;
    QStringList abiertos;
    std::map<QString, int> crts;
    int cod_empresa = 0, remitente = 0, destinatario = 0, propietario = 0, buenos_aires = 0;

private:
    AbridorEscritorio m_abridor;
};

TEST_F(RecorridoOficinista, UnaHoraDeOficinaEnUnaInstalacionNueva)
{
    principal->showMaximized();
    muestro_y_activo(principal.get());
    vistos.paso = QStringLiteral("01_ventana_principal");
    capturo(principal.get(), vistos.paso);
    EXPECT_TRUE(vistos.mensajes.empty()) << vistos.mensajes.front().texto.toStdString();

    // "Modificar CRT": the number typed opens exactly that CRT; one not listed opens nothing.
    {
        SCOPED_TRACE("Modificar CRT");
        vistos.mensajes.clear();
        vistos.paso = QStringLiteral("02_modificar_crt_no_listado");
        bool abierto = false;
        Dialogos d;
        d.luego<Tsel_crt>([&](Tsel_crt* s) {
            // The three CRTs, none yet on a manifest, are listed with their balance.
            EXPECT_EQ(columna_lista(s->Lista), (QStringList{"UY4567000402", "UY4567000400", "UY4567000350"}));
            tecleo_en_selector(s, s->numero, QStringLiteral("UY4567000401"), vistos.paso);
            EXPECT_TRUE(s->isVisible()) << "a number not listed leaves the picker open";
            ASSERT_EQ(vistos.textos(TipoMensaje::Error).size(), 1u);
            EXPECT_TRUE(vistos.textos(TipoMensaje::Error)[0].startsWith(QStringLiteral("No hay ningún CRT con el número UY4567000401")))
                << vistos.textos(TipoMensaje::Error)[0].toStdString();
            vistos.paso = QStringLiteral("03_modificar_crt_400");
            tecleo(s->numero, QStringLiteral("UY4567000400"));
            capturo(s, vistos.paso);
            tecla(s, Qt::Key_Return);
        });
        d.luego<TFrm_Crt>([&](TFrm_Crt* f) {
            abierto = true;
            capturo(f, QStringLiteral("04_modificar_crt_abre_400"));
            EXPECT_EQ(f->numero->text(), QStringLiteral("UY4567000400"));
            EXPECT_EQ(gl_crt->Codigo, crts[QStringLiteral("UY4567000400")]);
            f->reject();
        });
        corro("modificar_crt");
        EXPECT_TRUE(abierto);
    }

    // "Duplicar CRT": the copy is made of the CRT typed; the new CRT without place and date of
    // issue is refused on "Aceptar", each on its page with the keyboard on the field.
    {
        SCOPED_TRACE("Duplicar CRT");
        vistos.mensajes.clear();
        const int antes = texto_sql(QStringLiteral("select count(*) from TR600004")).toInt();
        Dialogos d;
        d.luego<Tsel_crt>([&](Tsel_crt* s) {
            tecleo_en_selector(s, s->numero, QStringLiteral("UY4567000402"), QStringLiteral("05_duplicar_crt_402"));
        });
        d.luego<TFrm_Crt>([&](TFrm_Crt* f) {
            muestro_y_activo(f);
            // The copy of ...402: its one line of 2 packages, not ...400's 4.
            ASSERT_EQ(gl_crt->Count(), 1);
            EXPECT_EQ(gl_crt->get_item(0)->bultos, 2.0);
            EXPECT_EQ(gl_crt->Codigo, 0) << "a copy is a new CRT";
            capturo(f, QStringLiteral("06_duplicar_crt_copia_de_402"));
            tecleo(f->numero, QStringLiteral("UY4567000403"));
            tecleo(f->lugar_emision, QString());
            f->fecha_emision->setFocus();
            f->fecha_emision->selectAll();
            QTest::keyClick(f->fecha_emision, Qt::Key_Delete);
            const struct {
                const char* paso;
                const char* mensaje;
                QLineEdit* foco;
                std::function<void()> luego;
            } rechazos[] = {
                {"07_crt_nuevo_sin_lugar_de_emision", "CRT debe tener Lugar de Emision", f->lugar_emision,
                 [&] { tecleo(f->lugar_emision, QStringLiteral("MONTEVIDEO")); }},
                {"08_crt_nuevo_sin_fecha_de_emision", "CRT debe tener Fecha de Emision", f->fecha_emision, [] {}},
            };
            for (const auto& r : rechazos) {
                vistos.mensajes.clear();
                vistos.paso = QLatin1String(r.paso);
                f->paginas->setCurrentIndex(0);
                QTest::mouseClick(f->ok, Qt::LeftButton);
                EXPECT_EQ(vistos.textos(TipoMensaje::Error), std::vector<QString>{QLatin1String(r.mensaje)});
                EXPECT_TRUE(f->isVisible());
                EXPECT_EQ(f->paginas->currentIndex(), 1) << r.mensaje;
                EXPECT_EQ(f->focusWidget(), r.foco) << r.mensaje;
                capturo(f, vistos.paso + QStringLiteral("_pagina"));
                r.luego();
            }
            vistos.paso = QStringLiteral("09_crt_nuevo_cancelado");
            f->reject();
        });
        corro("duplicar_crt");
        EXPECT_EQ(texto_sql(QStringLiteral("select count(*) from TR600004")).toInt(), antes) << "nothing saved";
    }

    // "Vista Previa" of a CRT waiting for its freight split is refused as its print and PDF are.
    {
        SCOPED_TRACE("Vista Previa");
        gl_db_mic->ejecuto(QStringLiteral("update TR600004 set falta_desglose = 1 where codigo = %1").arg(crts[QStringLiteral("UY4567000350")]));
        vistos.mensajes.clear();
        vistos.paso = QStringLiteral("10_vista_previa_crt_sin_desglose");
        Dialogos d;
        d.luego<Tsel_crt>([&](Tsel_crt* s) { tecleo_en_selector(s, s->numero, QStringLiteral("UY4567000350"), vistos.paso); });
        corro("preview_crt_impr");
        const std::vector<QString> errores = vistos.textos(TipoMensaje::Error);
        ASSERT_EQ(errores.size(), 1u);
        EXPECT_TRUE(errores[0].contains(QStringLiteral("UY4567000350"))) << errores[0].toStdString();
        EXPECT_TRUE(errores[0].endsWith(QStringLiteral("Complételo en el CRT antes de verlo."))) << errores[0].toStdString();
    }

    // A new manifest: the clerk chooses a driver and a trailer, then changes the truck through
    // "...": first the one stored without year (its form shows an empty "Año"), then a new one
    // with a driver and trailer of its own. The choices stay. Numbered by hand (⚡) and saved.
    int cod_mic = 0;
    {
        SCOPED_TRACE("Manifiesto nuevo");
        vistos.mensajes.clear();
        vistos.paso = QStringLiteral("11_manifiesto_nuevo");
        Dialogos d;
        d.luego<TFrm_Manifiestos>([&](TFrm_Manifiestos* f) {
            muestro_y_activo(f);
            lleno_cabezal(*f, QStringLiteral("UY4567000210"), QStringLiteral("SAB2002"));
            elijo(f->choferes, QStringLiteral("ANA RODRIGUEZ"));
            elijo(f->mat_ac, QStringLiteral("STB6006"));
            capturo(f, QStringLiteral("11_manifiesto_chofer_y_semi_elegidos"));
            auto* editar = f->findChild<QToolButton*>(QStringLiteral("SpeedButton3"));
            auto* agregar = f->findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
            ASSERT_NE(editar, nullptr);
            ASSERT_NE(agregar, nullptr);
            EXPECT_EQ(editar->text(), QStringLiteral("..."));
            {
                Dialogos camion;
                camion.luego<Tfrmcamion>([&](Tfrmcamion* c) {
                    muestro_y_activo(c);
                    EXPECT_EQ(c->matricula->text(), QStringLiteral("SAB2002"));
                    EXPECT_EQ(c->ano->text(), QString()) << "a truck stored without year shows no year";
                    capturo(c, QStringLiteral("12_camion_sin_ano_ni_capacidad"));
                    c->reject();
                });
                QTest::mouseClick(editar, Qt::LeftButton);
            }
            {
                Dialogos camion;
                camion.luego<Tfrmcamion>([&](Tfrmcamion* c) {
                    muestro_y_activo(c);
                    tecleo(c->matricula, QStringLiteral("SAD4004"));
                    elijo(c->propietarios, QStringLiteral("PROPIETARIO SUR"));
                    tecleo(c->ano, QStringLiteral("2021"));
                    tecleo(c->arrastre, QStringLiteral("28"));
                    elijo(c->chofer, QStringLiteral("JUAN PEREZ"));
                    elijo(c->semis, QStringLiteral("STA5005"));
                    tecleo(c->txtnroSeguro, QStringLiteral("POL-4004"));
                    tecleo(c->txtSeguroVencimiento, QStringLiteral("31122030"));
                    capturo(c, QStringLiteral("13_camion_nuevo_por_los_tres_puntos"));
                    QTest::mouseClick(c->ok, Qt::LeftButton);
                    EXPECT_FALSE(c->isVisible()) << (vistos.mensajes.empty() ? std::string() : vistos.mensajes.back().texto.toStdString());
                });
                QTest::mouseClick(agregar, Qt::LeftButton);
            }
            EXPECT_EQ(f->mat_trac->currentText(), QStringLiteral("SAD4004"));
            EXPECT_EQ(f->choferes->currentText(), QStringLiteral("ANA RODRIGUEZ"));
            EXPECT_EQ(f->mat_ac->currentText(), QStringLiteral("STB6006"));
            capturo(f, QStringLiteral("14_camion_cambiado_chofer_y_semi_quedan"));
            // Back to the truck without year for the paper; the choices stay again.
            elijo(f->mat_trac, QStringLiteral("SAB2002"));
            EXPECT_EQ(f->choferes->currentText(), QStringLiteral("ANA RODRIGUEZ"));
            EXPECT_EQ(f->mat_ac->currentText(), QStringLiteral("STB6006"));
            // An itinerary of two lines.
            f->ruta->setFocus();
            f->ruta->moveCursor(QTextCursor::End);
            QTest::keyClick(f->ruta, Qt::Key_Return);
            QTest::keyClicks(f->ruta, QStringLiteral("POR RUTA 2"));
            // An entry office the EGRESO manifest refuses, taken back, and the places and the
            // exit office chosen again: the itinerary typed stays, and so does its room.
            pagina_de(f, f->ruta);
            const QString itinerario = f->ruta->toPlainText(), espacio = f->espacio_ruta->text();
            EXPECT_TRUE(espacio.startsWith(QStringLiteral("Entra en la casilla 40 del MIC/DTA"))) << espacio.toStdString();
            elijo(f->ingreso, QStringLiteral("COLONIA"));
            vistos.mensajes.clear();
            vistos.paso = QStringLiteral("15_aduana_de_ingreso_rechazada");
            QTest::mouseClick(f->ok, Qt::LeftButton);
            EXPECT_EQ(vistos.textos(TipoMensaje::Error),
                      std::vector<QString>{QStringLiteral("En manifiesto de Salida no se debe seleccionar aduana de Ingreso")});
            elijo(f->ingreso, QString());
            elijo(f->partida, QStringLiteral("MONTEVIDEO"));
            elijo(f->destino, QStringLiteral("BUENOS AIRES"));
            elijo(f->salida, QStringLiteral("FRAY BENTOS"));
            pagina_de(f, f->ruta);
            EXPECT_EQ(f->ruta->toPlainText(), itinerario);
            EXPECT_EQ(f->espacio_ruta->text(), espacio);
            capturo(f, QStringLiteral("15_itinerario_escrito_queda"));
            // Numbered at customs by hand.
            QTest::mouseClick(f->rayo, Qt::LeftButton);
            EXPECT_TRUE(f->nro->isEnabled());
            tecleo(f->nro, QStringLiteral("26001MIC000210K"));
            vistos.paso = QStringLiteral("15_manifiesto_numerado_a_mano");
            capturo(f, vistos.paso);
            QTest::mouseClick(f->ok, Qt::LeftButton);
            EXPECT_FALSE(f->isVisible()) << (vistos.mensajes.empty() ? std::string() : vistos.mensajes.back().texto.toStdString());
        });
        corro("nuevo_manifiesto");
        cod_mic = texto_sql(QStringLiteral("select codigo from TR600007 where numero = 'UY4567000210'")).toInt();
        ASSERT_GT(cod_mic, 0);
        EXPECT_EQ(texto_sql(QStringLiteral("select numero_dna from TR600007 where codigo = %1").arg(cod_mic)), QStringLiteral("26001MIC000210K"));
        EXPECT_EQ(texto_sql(QStringLiteral("select ano from TR600005 where matricula = 'SAB2002'")).toInt(), 0);
    }

    // "Rearmar Impresión" of the hand-numbered manifest, then its PDF: box 4 carries the customs
    // number, boxes 13 and 14 (the truck's year and capacity) are empty.
    {
        SCOPED_TRACE("Rearmar Impresión y PDF");
        vistos.mensajes.clear();
        vistos.paso = QStringLiteral("16_rearmar_impresion_mic");
        {
            Dialogos d;
            d.luego<Tleer_mic>([&](Tleer_mic* l) {
                EXPECT_EQ(l->windowTitle(), QStringLiteral("Rearmar Impresión de MIC"));
                tecleo_en_selector(l, l->num, QStringLiteral("UY4567000210"), QStringLiteral("16_rearmar_impresion_mic"));
            });
            corro("rearmar_mic_impr");
        }
        EXPECT_TRUE(vistos.textos(TipoMensaje::Error).empty()) << vistos.textos(TipoMensaje::Error).front().toStdString();
        vistos.paso = QStringLiteral("17_mic_a_pdf");
        {
            Dialogos d;
            d.luego<Tleer_mic>([&](Tleer_mic* l) {
                tecleo_en_selector(l, l->num, QStringLiteral("UY4567000210"), QStringLiteral("17_mic_a_pdf"));
            });
            corro("pdf_manifiesto");
        }
        ASSERT_EQ(abiertos.size(), 1) << abiertos.join(QLatin1Char(' ')).toStdString();
        const QString pdf = abiertos.front();
        ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        capturo_pdf(pdf, QStringLiteral("18_mic_pdf_pagina1"));
        PlantillaImpresion caratula(*gl_db_dna, *gl_db_mic);
        ASSERT_TRUE(caratula.Cargo_X_Pais_Empresa(32, cod_empresa, 1));
        const auto palabras = palabras_pdf(pdf);
        ASSERT_FALSE(palabras.isEmpty());
        const QStringList casilla4 = palabras_en(palabras, caja_en_puntos(caratula, QStringLiteral("XMLCabezalMICCAMPO40")));
        EXPECT_FALSE(casilla4.isEmpty());
        for (const QString& p : casilla4)
            EXPECT_EQ(p, QStringLiteral("26001MIC000210K")) << casilla4.join(QLatin1Char(' ')).toStdString();
        for (const char* campo : {"XMLCabezalMICCAMPO130", "XMLCabezalMICCAMPO140"}) {
            const QRectF caja = caja_en_puntos(caratula, QLatin1String(campo));
            ASSERT_FALSE(caja.isEmpty()) << campo;
            EXPECT_EQ(palabras_en(palabras, caja), QStringList()) << campo;
        }
        // Box 40: the itinerary typed, whole.
        EXPECT_EQ(palabras_en(palabras, caja_en_puntos(caratula, QStringLiteral("XMLCabezalMICCAMPO400"))).join(QLatin1Char(' ')),
                  QStringLiteral("MONTEVIDEO - URUGUAY - BUENOS AIRES - ARGENTINA CRUCE FRAY BENTOS POR RUTA 2"));
    }

    // The kept manifest editor, opened twice on a manifest whose itinerary has a line break and
    // closed untouched: nothing asked, and its tab bar drawn as a new editor's.
    {
        SCOPED_TRACE("Editor guardado");
        // A second manifest, not numbered, with the itinerary the editor proposes.
        vistos.paso = QStringLiteral("19_manifiesto_sin_numerar");
        {
            Dialogos d;
            d.luego<TFrm_Manifiestos>([&](TFrm_Manifiestos* f) {
                muestro_y_activo(f);
                lleno_cabezal(*f, QStringLiteral("UY4567000211"), QStringLiteral("SAA1001"));
                // The itinerary proposed is the one the first manifest saved for the same places
                // and border office, three lines.
                EXPECT_EQ(f->ruta->toPlainText(),
                          QStringLiteral("MONTEVIDEO - URUGUAY - BUENOS AIRES - ARGENTINA\nCRUCE FRAY BENTOS\nPOR RUTA 2"));
                // Box 40 prints a line of countries of passage before the itinerary, empty when there
                // are none: the three lines fit, a fourth does not, and the clerk reads it under
                // the itinerary as he types it.
                pagina_de(f, f->ruta);
                EXPECT_TRUE(f->espacio_ruta->text().startsWith(QStringLiteral("Entra en la casilla 40 del MIC/DTA")))
                    << f->espacio_ruta->text().toStdString();
                const QString propuesta = f->ruta->toPlainText();
                const QString cuarta = QStringLiteral("TIEMPO DE TRANSPORTE: 5 DIAS");
                f->ruta->setFocus();
                f->ruta->moveCursor(QTextCursor::End);
                QTest::keyClick(f->ruta, Qt::Key_Return);
                QTest::keyClicks(f->ruta, cuarta);
                EXPECT_TRUE(f->espacio_ruta->text().startsWith(
                    QStringLiteral("No entra en la casilla 40 del MIC/DTA ni con la letra más chica: sobran unos ")))
                    << f->espacio_ruta->text().toStdString();
                capturo(f, vistos.paso + QStringLiteral("_ruta_que_no_entra"));
                for (qsizetype i = 0; i <= cuarta.size(); ++i)
                    QTest::keyClick(f->ruta, Qt::Key_Backspace);
                EXPECT_EQ(f->ruta->toPlainText(), propuesta);
                capturo(f, vistos.paso + QStringLiteral("_ruta"));
                QTest::mouseClick(f->ok, Qt::LeftButton);
                EXPECT_FALSE(f->isVisible()) << (vistos.mensajes.empty() ? std::string() : vistos.mensajes.back().texto.toStdString());
            });
            corro("nuevo_manifiesto");
        }
        const int cod = texto_sql(QStringLiteral("select codigo from TR600007 where numero = 'UY4567000211'")).toInt();
        ASSERT_GT(cod, 0);
        QPointer<TFrm_Manifiestos> editor;
        for (int vez = 1; vez <= 2; ++vez) {
            SCOPED_TRACE(testing::Message() << "apertura " << vez);
            vistos.mensajes.clear();
            vistos.paso = QStringLiteral("%1_editor_guardado_apertura%2").arg(19 + vez).arg(vez);
            Dialogos d;
            d.luego<Tleer_mic>([&](Tleer_mic* l) {
                tecleo_en_selector(l, l->num, QStringLiteral("UY4567000211"), vistos.paso + QStringLiteral("_selector"));
            });
            d.luego<TFrm_Manifiestos>([&](TFrm_Manifiestos* f) {
                muestro_y_activo(f);
                if (vez == 1)
                    editor = f;
                EXPECT_EQ(f, editor.data()) << "the second opening shows the kept editor";
                EXPECT_TRUE(f->ruta->toPlainText().contains(QLatin1Char('\n'))) << f->ruta->toPlainText().toStdString();
                capturo(f, vistos.paso);
                const QStringList barra = barra_dibujada(f->paginas);
                {
                    TFrm_Manifiestos nuevo;
                    nuevo.alta = false;
                    nuevo.Cargo_form();
                    nuevo.show();
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(&nuevo));
                    EXPECT_EQ(barra, barra_dibujada(nuevo.paginas)) << "the tab bar as a new editor's";
                    nuevo.hide();
                    muestro_y_activo(f);
                }
                // The itinerary's page, as the clerk looks at it before closing; the next opening
                // starts on the first page again.
                pagina_de(f, f->ruta);
                capturo(f, vistos.paso + QStringLiteral("_ruta"));
                tecla(f, Qt::Key_Escape);
                EXPECT_FALSE(f->isVisible());
            });
            corro("modificar_manifiesto");
            EXPECT_EQ(vistos.textos(TipoMensaje::Confirmacion), std::vector<QString>{}) << "nothing asked";
            EXPECT_TRUE(vistos.mensajes.empty()) << vistos.mensajes.front().texto.toStdString();
        }
    }

    // Two manifests of one number, as an older version kept them: the hand-numbered one and the
    // one not numbered. With neither chosen the picker asks to choose; "Modificar" opens the row
    // clicked with Enter, "Eliminar" deletes the row clicked with "Aceptar" and leaves the other
    // whole.
    {
        SCOPED_TRACE("Dos manifiestos de un número");
        const QString repetido = QStringLiteral("UY4567000210");
        const int otro = texto_sql(QStringLiteral("select codigo from TR600007 where numero = 'UY4567000211'")).toInt();
        ASSERT_GT(otro, 0);
        gl_db_mic->ejecuto(QStringLiteral("drop index TR600007X02"));
        gl_db_mic->ejecuto(QStringLiteral("update TR600007 set numero = '%1' where codigo = %2").arg(repetido).arg(otro));
        const auto filas_del_mic = [](int cod) {
            QStringList r;
            for (const char* tabla : {"TR600007", "TR600008", "TR600009"})
                r << filas_sql(*gl_db_mic, QStringLiteral("select * from %1 where codigo = %2").arg(QLatin1String(tabla)).arg(cod));
            return r;
        };
        const QStringList numerado_antes = filas_del_mic(cod_mic);
        const QString hay_dos = QStringLiteral("Hay 2 MIC/DTA con el número %1 en la lista: elija en ella el que desea y acepte.").arg(repetido);
        // Both rows show the number typed: Enter, then "Aceptar", choose nothing.
        const auto ninguno_elegido = [&](Tleer_mic* l, const QString& paso) {
            vistos.mensajes.clear();
            vistos.paso = paso;
            tecleo_en_selector(l, l->num, repetido, paso);
            EXPECT_EQ(vistos.textos(TipoMensaje::Error), std::vector<QString>{hay_dos});
            vistos.mensajes.clear();
            vistos.paso = paso + QStringLiteral("_aceptar");
            QTest::mouseClick(l->OK, Qt::LeftButton);
            EXPECT_EQ(vistos.textos(TipoMensaje::Error), std::vector<QString>{hay_dos});
            EXPECT_TRUE(l->isVisible());
            EXPECT_EQ(l->mic_elegido(), 0);
            capturo(l, paso + QStringLiteral("_sin_elegir"));
        };
        const auto hago_clic = [](Tleer_mic* l, int cod) {
            for (int i = 0; i < l->Lista->topLevelItemCount(); ++i)
                if (TListViewEx::codigo_de(l->Lista->topLevelItem(i)) == cod)
                    QTest::mouseClick(l->Lista->viewport(), Qt::LeftButton, {},
                                      l->Lista->visualItemRect(l->Lista->topLevelItem(i)).center());
            EXPECT_EQ(l->mic_elegido(), cod);
        };
        {
            bool abierto = false;
            Dialogos d;
            d.luego<Tleer_mic>([&](Tleer_mic* l) {
                ninguno_elegido(l, QStringLiteral("23_modificar_dos_del_mismo_numero"));
                hago_clic(l, cod_mic);
                capturo(l, QStringLiteral("24_modificar_el_numerado_elegido"));
                tecla(l, Qt::Key_Return);
            });
            d.luego<TFrm_Manifiestos>([&](TFrm_Manifiestos* f) {
                abierto = true;
                muestro_y_activo(f);
                EXPECT_EQ(gl_mic->id(), cod_mic);
                EXPECT_EQ(f->nro->text(), QStringLiteral("26001MIC000210K"));
                capturo(f, QStringLiteral("25_modificar_abre_el_numerado"));
                tecla(f, Qt::Key_Escape);
            });
            corro("modificar_manifiesto");
            EXPECT_TRUE(abierto);
        }
        guardo_base(QStringLiteral("26_base_antes_de_eliminar"));
        {
            Dialogos d;
            d.luego<Tleer_mic>([&](Tleer_mic* l) {
                ninguno_elegido(l, QStringLiteral("26_eliminar_dos_del_mismo_numero"));
                hago_clic(l, otro);
                capturo(l, QStringLiteral("27_eliminar_el_no_numerado_elegido"));
                vistos.mensajes.clear();
                vistos.paso = QStringLiteral("28_eliminar_pregunta");
                QTest::mouseClick(l->OK, Qt::LeftButton);
            });
            corro("eliminar_manifiesto");
        }
        EXPECT_EQ(vistos.textos(TipoMensaje::PreguntaInformacion),
                  std::vector<QString>{QStringLiteral("Seguro desea eliminar el manifiesto %1?").arg(repetido)});
        EXPECT_EQ(texto_sql(QStringLiteral("select count(*) from TR600007 where codigo = %1").arg(otro)).toInt(), 0);
        EXPECT_EQ(filas_del_mic(cod_mic), numerado_antes);
        guardo_base(QStringLiteral("29_base_despues_de_eliminar"));
    }

    // "Saldar Crt's": the CRT numbers whole in the list, and the question names the CRT ticked.
    {
        SCOPED_TRACE("Saldar Crt's");
        vistos.mensajes.clear();
        vistos.paso = QStringLiteral("30_saldar_crts");
        Dialogos d;
        d.luego<Tfrm_saldar_crts>([&](Tfrm_saldar_crts* f) {
            muestro_y_activo(f);
            elijo(f->empresa, QStringLiteral("TRANSPORTES DEL SUR"));
            ASSERT_TRUE(columna_lista(f->lista).contains(QStringLiteral("UY4567000402")));
            for (int i = 0; i < f->lista->topLevelItemCount(); ++i) {
                QTreeWidgetItem* fila = f->lista->topLevelItem(i);
                EXPECT_GE(f->lista->columnWidth(0), f->lista->fontMetrics().horizontalAdvance(fila->text(0))) << "the number whole";
                if (fila->text(0) == QStringLiteral("UY4567000402"))
                    fila->setCheckState(0, Qt::Checked);
            }
            capturo(f, vistos.paso);
            QTest::mouseClick(f->SpeedButton1, Qt::LeftButton);
            EXPECT_EQ(vistos.textos(TipoMensaje::Advertencia),
                      std::vector<QString>{QStringLiteral("Va a saldar 1 CRT: UY4567000402. ¿Continua?")});
            EXPECT_FALSE(columna_lista(f->lista).contains(QStringLiteral("UY4567000402")));
            capturo(f, vistos.paso + QStringLiteral("_saldado"));
            f->reject();
        });
        corro("saldar_crt");
        EXPECT_EQ(texto_sql(QStringLiteral("select max(saldo) from TR600003 where numero = %1").arg(crts[QStringLiteral("UY4567000402")])).toInt(), 0);
    }

    // Two manifests share the line of CRT ...400: the second changes its package type, the save
    // refuses and says which manifest carries it; the clerk puts the type back in the line
    // editor, which shows the change still waiting, and the manifest is saved.
    {
        SCOPED_TRACE("Cambio rechazado y deshecho");
        // An editor a failed step left open is closed, so that the walk goes on.
        const auto cierro_si_quedo = [](TFrm_Manifiestos* f) {
            if (f->isVisible())
                f->done(QDialog::Rejected);
        };
        const auto llevo_400 = [&](TFrm_Manifiestos* f, const QString& numero) {
            lleno_cabezal(*f, numero, QStringLiteral("SAA1001"));
            elijo(f->empresa_crt, QStringLiteral("TRANSPORTES DEL SUR"));
            elijo(f->crts, QStringLiteral("UY4567000400"));
            ASSERT_EQ(f->lista->topLevelItemCount(), 1);
            f->lista->setFocus();
            f->lista->setCurrentItem(f->lista->topLevelItem(0));
            QTest::keyClick(f->lista, Qt::Key_Return);
        };
        const auto en_la_linea = [&](TFrm_Manifiestos* f, const QString& foto, const std::function<void(Tmodi_linea*)>& paso) {
            Dialogos d;
            d.luego<Tmodi_linea>([&](Tmodi_linea* m) {
                muestro_y_activo(m);
                paso(m);
                capturo(m, foto);
                QTest::mouseClick(m->BitBtn1, Qt::LeftButton);
            });
            // The carried line chosen, and "Modificar" of its menu.
            ASSERT_EQ(f->lineas->topLevelItemCount(), 1);
            f->lineas->setCurrentItem(f->lineas->topLevelItem(0));
            f->Modificar2->trigger();
        };
        vistos.mensajes.clear();
        vistos.paso = QStringLiteral("30_manifiesto_con_dos_bultos");
        {
            Dialogos d;
            d.luego<TFrm_Manifiestos>([&](TFrm_Manifiestos* f) {
                muestro_y_activo(f);
                llevo_400(f, QStringLiteral("UY4567000212"));
                en_la_linea(f, vistos.paso, [](Tmodi_linea* m) { tecleo(m->bultos, QStringLiteral("2")); });
                QTest::mouseClick(f->ok, Qt::LeftButton);
                EXPECT_FALSE(f->isVisible()) << (vistos.mensajes.empty() ? std::string() : vistos.mensajes.back().texto.toStdString());
                cierro_si_quedo(f);
            });
            corro("nuevo_manifiesto");
        }
        QString otro;
        vistos.paso = QStringLiteral("31_tipo_de_bulto_cambiado");
        {
            Dialogos d;
            d.luego<TFrm_Manifiestos>([&](TFrm_Manifiestos* f) {
                muestro_y_activo(f);
                llevo_400(f, QStringLiteral("UY4567000213"));
                en_la_linea(f, vistos.paso, [&](Tmodi_linea* m) {
                    EXPECT_EQ(m->cod_bulto->currentText(), QStringLiteral("BX"));
                    for (int i = 0; i < m->cod_bulto->count() && otro.isEmpty(); ++i)
                        if (m->cod_bulto->itemText(i) != QLatin1String("BX"))
                            otro = m->cod_bulto->itemText(i);
                    elijo(m->cod_bulto, otro);
                });
                vistos.mensajes.clear();
                vistos.paso = QStringLiteral("32_cambio_rechazado");
                QTest::mouseClick(f->ok, Qt::LeftButton);
                EXPECT_TRUE(f->isVisible());
                const std::vector<QString> errores = vistos.textos(TipoMensaje::Error);
                EXPECT_EQ(errores.size(), 1u);
                for (const QString& e : errores)
                    EXPECT_TRUE(e.contains(QStringLiteral("está afectada en los MIC UY4567000212"))) << e.toStdString();
                en_la_linea(f, QStringLiteral("33_tipo_de_bulto_devuelto"), [&](Tmodi_linea* m) {
                    EXPECT_EQ(m->cod_bulto->currentText(), otro) << "the change still waiting";
                    elijo(m->cod_bulto, QStringLiteral("BX"));
                });
                vistos.mensajes.clear();
                vistos.paso = QStringLiteral("34_manifiesto_guardado");
                QTest::mouseClick(f->ok, Qt::LeftButton);
                EXPECT_FALSE(f->isVisible()) << (vistos.mensajes.empty() ? std::string() : vistos.mensajes.back().texto.toStdString());
                cierro_si_quedo(f);
            });
            corro("nuevo_manifiesto");
        }
        EXPECT_EQ(texto_sql(QStringLiteral("select tipobulto from TR600003 where numero = %1").arg(crts[QStringLiteral("UY4567000400")])),
                  QStringLiteral("BX"));
        EXPECT_EQ(texto_sql(QStringLiteral("select count(*) from TR600007 where numero = 'UY4567000213'")), QStringLiteral("1"));
    }
}

// ---- A second start of the program ----

// One account with an empty home: its settings, data folder and data-source file; the display
// of this test.
QProcessEnvironment entorno_de(const QTemporaryDir& casa)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("HOME"), casa.path());
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QGuiApplication::platformName());
    e.insert(QStringLiteral("ODBCINI"), casa.filePath(QStringLiteral("odbc.ini")));
    e.insert(QStringLiteral("DRAVOLT_CONFIG_DIR"), casa.filePath(QStringLiteral("config")));
    e.insert(QStringLiteral("DRAVOLT_MACHINE_DIR"), casa.filePath(QStringLiteral("maquina")));
    e.insert(QStringLiteral("DRAVOLT_DATA_DIR"), casa.filePath(QStringLiteral("datos")));
    e.insert(QStringLiteral("XDG_DATA_HOME"), casa.filePath(QStringLiteral("xdg-data")));
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), casa.filePath(QStringLiteral("xdg-config")));
    e.insert(QStringLiteral("DRAVOLT_SHARE_DIR"), QStringLiteral(DRAVOLT_SOURCE_DIR));
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), casa.path());
    return e;
}

// The share of the screen's pixels (one in 16) that show the colour.
double parte_de_color(const QImage& imagen, QRgb color)
{
    qsizetype iguales = 0, todos = 0;
    for (int y = 0; y < imagen.height(); y += 4)
        for (int x = 0; x < imagen.width(); x += 4, ++todos)
            iguales += (imagen.pixel(x, y) & 0xffffff) == (color & 0xffffff) ? 1 : 0;
    return double(iguales) / double(todos);
}

// The share of the screen's pixels (one in 16) that show again what `antes` showed there, other
// than the colour.
double parte_como_antes(const QImage& ahora, const QImage& antes, QRgb color)
{
    qsizetype iguales = 0, todos = 0;
    for (int y = 0; y < ahora.height(); y += 4)
        for (int x = 0; x < ahora.width(); x += 4, ++todos)
            iguales += ahora.pixel(x, y) == antes.pixel(x, y) && (antes.pixel(x, y) & 0xffffff) != (color & 0xffffff) ? 1 : 0;
    return double(iguales) / double(todos);
}

// The program started on an empty data folder opens its window; a second start of the same
// account opens no second program: it says so, ends with 0, and the first window comes forward
// (under a window system: over a window that covered it).
TEST(RecorridoSegundoInicio, TraeLaVentanaAbiertaAlFrente)
{
    QTemporaryDir casa;
    ASSERT_TRUE(casa.isValid());
    const QProcessEnvironment entorno = entorno_de(casa);
    QProcess primero;
    primero.setProcessEnvironment(entorno);
    primero.setProcessChannelMode(QProcess::MergedChannels);
    primero.setWorkingDirectory(casa.path());
    primero.start(QStringLiteral(DRAVOLT_BUILD_DIR "/dravolt"), {});
    QByteArray salida;
    EXPECT_ESPERA((salida += primero.readAll(), salida.contains("Ventana principal abierta") || primero.state() == QProcess::NotRunning))
        << salida.toStdString();
    ASSERT_EQ(primero.state(), QProcess::Running) << salida.toStdString();
    ASSERT_TRUE(salida.contains("Ventana principal abierta")) << salida.toStdString();

    // Another window covers the program's.
    const auto pantalla = [] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); };
    QImage con_el_programa;
    if (con_sistema_de_ventanas()) {
        // Drawn: its top left corner is not the screen's background any more.
        EXPECT_ESPERA((con_el_programa = pantalla(),
                       con_el_programa.pixel(2, 2) != con_el_programa.pixel(con_el_programa.width() - 2, con_el_programa.height() - 2)));
        if (hay_capturas())
            con_el_programa.save(qEnvironmentVariable("DRAVOLT_CAPTURAS") + QStringLiteral("/22_programa_abierto_en_una_cuenta_nueva.png"));
    }
    QWidget tapa;
    const QRgb magenta = qRgb(255, 0, 255);
    tapa.setStyleSheet(QStringLiteral("background: #ff00ff"));
    tapa.setAutoFillBackground(true);
    tapa.setGeometry(QGuiApplication::primaryScreen()->geometry());
    tapa.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tapa));
    if (con_sistema_de_ventanas()) {
        EXPECT_ESPERA(parte_de_color(pantalla(), magenta) > 0.99);
        capturo(&tapa, QStringLiteral("23_otra_ventana_tapa_el_programa"));
    }

    QProcess segundo;
    segundo.setProcessEnvironment(entorno);
    segundo.setProcessChannelMode(QProcess::MergedChannels);
    segundo.setWorkingDirectory(casa.path());
    segundo.start(QStringLiteral(DRAVOLT_BUILD_DIR "/dravolt"), {});
    EXPECT_ESPERA(segundo.state() == QProcess::NotRunning);
    const QString dicho = QString::fromUtf8(segundo.readAll());
    EXPECT_EQ(segundo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(segundo.exitCode(), 0) << dicho.toStdString();
    EXPECT_TRUE(dicho.contains(QStringLiteral("Dravolt ya está abierto en esta cuenta: se muestra su ventana."))) << dicho.toStdString();
    EXPECT_FALSE(dicho.contains(QStringLiteral("Ventana principal abierta"))) << dicho.toStdString();
    if (con_sistema_de_ventanas()) {
        // The program's window is over the covering one again: its menu bar and toolbar are seen
        // as before, the rest of the screen stays covered.
        EXPECT_ESPERA(parte_como_antes(pantalla(), con_el_programa, magenta) > 0.02);
        capturo(&tapa, QStringLiteral("24_segundo_inicio_trae_la_ventana"));
    }
    EXPECT_EQ(primero.state(), QProcess::Running) << "the first one goes on";
    salida += primero.readAll();
    EXPECT_EQ(salida.count("Ventana principal abierta"), 1) << salida.toStdString();
    primero.terminate();
    if (!primero.waitForFinished(kLimiteEspera))
        primero.kill();
}

}  // namespace
