// The program's entry: the splash, the start-up work, then the main window's message loop.
#include "platform/fuentes_odbc.h"
#include "platform/instalacion.h"
#include "platform/memoria_proceso.h"
#include "platform/version_programa.h"
#include "base/bitacora.h"
#include "base/mensajes.h"
#include "widgets/apariencia_programa.h"
#include "widgets/clave_certificado.h"
#include "widgets/dialogos_mensajes.h"
#include "widgets/numeros_formulario.h"
#include "office/cliente_correo.h"
#include "office/forms/ajustes_smtp_programa.h"
#include "customs/forms/frmavisouserpass.h"
#include "customs/x509cert.h"
#include "app/forms/hoja_prueba.h"
#include "app/forms/ini.h"
#include "app/forms/espera_instancia.h"
#include "app/forms/instancia_unica.h"
#include "app/forms/principal.h"
#include "app/forms/ventana_principal.h"
#include "app/migracion/forms/form_migracion.h"
#include "app/objetos.h"
#include "app/primer_inicio.h"
#include "app/tablas.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>

using namespace dravolt;

namespace {

// The program's exit code when there is no display to open its window on.
constexpr int kSalidaSinPantalla = 3;
constexpr const char* kSinPantalla =
    "Dravolt necesita una pantalla gráfica y no encontró ninguna (ni DISPLAY ni WAYLAND_DISPLAY "
    "llevan a una). Inícielo desde la sesión gráfica del escritorio.";

// The test sheet came out, but the start had something to tell (said on the error output and
// kept in the log).
constexpr int kSalidaConAvisos = 2;

// What the start of an unattended run had to tell, on the error output: true when anything.
bool digo_avisos_del_inicio(const ManejadorDesatendido& desatendido)
{
    for (const Mensaje& m : desatendido.mensajes())
        std::fprintf(stderr, "Aviso del inicio: %s\n", m.texto.toLocal8Bit().constData());
    return !desatendido.mensajes().empty();
}

// --help and --version answer on the terminal and end: no window, no data folder, no log.
// -1 when the command line asks for neither.
int respondo_consulta(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Dravolt %s\n", version_programa());
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("uso: dravolt [/ALIAS=FUENTE] [/ALIAS_ADUANA=FUENTE] [/CERTIFICADO=ARCHIVO.p12]\n"
                        "               [--prueba-impresion=ARCHIVO.pdf|COLA]\n"
                        "       dravolt --help | --version\n\n"
                        "  /ALIAS=FUENTE           la fuente de datos ODBC de la base principal (MIC)\n"
                        "  /ALIAS_ADUANA=FUENTE    la fuente de datos ODBC de la base de Aduana (DNA)\n"
                        "  /CERTIFICADO=ARCHIVO    importa un certificado de firma (.p12) y termina\n"
                        "  --prueba-impresion=...  tras el inicio imprime la hoja de prueba (el manifiesto\n"
                        "                          de referencia) en un PDF o en una cola, y termina\n"
                        "  --help                  esta ayuda\n"
                        "  --version               la versión del programa\n\n"
                        "Ver también: man dravolt\n");
            return 0;
        }
    }
    return -1;
}

// One program per account: -1 when this start goes on, else its exit code (another program of
// the account was brought forward, the wait for it was stopped, or something else stands where
// the program's socket or lock go).
int turno_de_la_cuenta(InstanciaUnica& instancia, const QPointer<QWidget>& ventana_abierta)
{
    QString mensaje;
    const InstanciaUnica::Turno turno = instancia.turno(
        [&ventana_abierta] {
            if (!ventana_abierta || !ventana_abierta->isVisible())
                return;     // still starting: it shows itself when ready
            ventana_abierta->setWindowState((ventana_abierta->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            ventana_abierta->raise();
            ventana_abierta->activateWindow();
        },
        espera_con_aviso(), &mensaje);
    switch (turno) {
    case InstanciaUnica::Turno::Otra:
        qCInfo(lcInicio).noquote() << "Dravolt ya estaba abierto en esta cuenta: se trajo su ventana al frente";
        std::printf("%s\n", "Dravolt ya está abierto en esta cuenta: se muestra su ventana.");
        return 0;
    case InstanciaUnica::Turno::Cancelada:
        qCInfo(lcInicio).noquote() << "Se dejó de esperar al programa ya abierto en esta cuenta";
        return 0;
    case InstanciaUnica::Turno::Rechazada:
        qCWarning(lcInicio).noquote() << mensaje;
        muestro_mensaje_error(mensaje);
        return 1;
    case InstanciaUnica::Turno::Primera:
        if (!mensaje.isEmpty())
            qCWarning(lcInicio).noquote() << "No se pudo atender un segundo inicio de la cuenta:" << mensaje;
        break;
    }
    return -1;
}

// What the toolkit says while it starts, kept until it has started.
QList<std::tuple<QtMsgType, QString>>& dichos_al_iniciar()
{
    static QList<std::tuple<QtMsgType, QString>> dichos;
    return dichos;
}

// Without a display the window system cannot start: that is said in Spanish and the program
// ends with its own code, instead of the toolkit's abort. What the toolkit says while it starts
// is kept (passed on by paso_dichos_al_iniciar). Returns the handler it replaced.
QtMessageHandler retengo_dichos_al_iniciar()
{
    return qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext&, const QString& m) {
        if (tipo == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", kSinPantalla);
            std::fflush(stderr);
            std::_Exit(kSalidaSinPantalla);
        }
        dichos_al_iniciar().append({tipo, m});
    });
}

// Once the toolkit has started: its handler back, and what it said meanwhile passed on.
void paso_dichos_al_iniciar(QtMessageHandler anterior)
{
    qInstallMessageHandler(anterior);
    for (const auto& [tipo, m] : std::as_const(dichos_al_iniciar()))
        qt_message_output(tipo, QMessageLogContext(), m);
    dichos_al_iniciar().clear();
}

// The program's identity, text conventions and look, and its log held in memory: what is logged
// before the data folder is checked waits there, so nothing is written in the folder before.
void preparo_programa(QApplication& app)
{
    caracteres_odbc_utf8();
    QApplication::setApplicationName(QStringLiteral("Dravolt"));
    // The desktop entry the package installs: the desktop shows the window with its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("uy.dravolt.Dravolt"));
    instalo_bitacora(true);
    fijo_notacion_programa();
    preparo_aspecto(app);
}

// The data folder, checked and opened, and the log written there from now on; false, said to the
// user, when the folder cannot be used.
bool abro_carpeta_y_bitacora(const CarpetaAbierta& carpeta, const QString& error_carpeta)
{
    if (!carpeta.abierta()) {
        descarto_bitacora_retenida();
        qCWarning(lcInicio).noquote() << error_carpeta;
        muestro_mensaje_error(error_carpeta);
        return false;
    }
    if (const QString e = abro_archivo_bitacora(carpeta); !e.isEmpty())
        qCWarning(lcInicio).noquote() << "El registro del programa no se escribe en la carpeta de datos:" << e;
    return true;
}

// A first start on this account makes the data folder, the two databases and their data
// sources from the files the program ships; a later start finds them and changes nothing.
void preparo_primer_inicio()
{
    if (!es_primer_inicio(QApplication::arguments().mid(1)))
        return;
    inicio->muestro_proceso(QStringLiteral("Preparando las bases de datos..."));
    const PreparacionEmbebida r = preparo_base_embebida();
    for (const QString& linea : r.hechos)
        qCInfo(lcInicio).noquote() << linea;
    if (!r.bien) {
        qCWarning(lcInicio).noquote() << r.error;
        muestro_mensaje_error(QStringLiteral("No se pudieron preparar las bases de datos de esta cuenta.\n") + r.error);
    }
}

// The start-up work behind the splash: a first start's databases, the connections and the
// objects, then the main window's contents. False, with the window and the objects let go, when
// the start ends there.
bool hago_trabajo_de_inicio(TPrincipal* principal, const ManejadorDesatendido& desatendido)
{
    inicio = new Tinicio();
    inicio->show();
    inicio->repaint();
    QApplication::processEvents();
    preparo_primer_inicio();

    instalo_formulario_migracion();
    t = std::make_unique<Tt>();
    t->texto_splash = [](const QString& texto) {
        if (inicio)
            inicio->muestro_proceso(texto);
    };
    t->FormCreate(QApplication::arguments().mid(1));
    if (t->terminar) {
        delete inicio;
        inicio = nullptr;
        delete principal;
        libero_objetos();
        digo_avisos_del_inicio(desatendido);
        return false;
    }
    inicio->muestro_proceso(QStringLiteral("Creando entorno..."));
    preparo_ventana_principal(*principal);
    delete inicio;
    inicio = nullptr;
    return true;
}

// The test sheet of an installation: printed once the start is done, then the program ends with
// the exit code that says how it went.
int imprimo_hoja_y_termino(TPrincipal* principal, const QString& destino_hoja, const ManejadorDesatendido& desatendido)
{
    const QString error = imprimo_hoja_prueba(destino_hoja);
    if (error.isEmpty())
        qCInfo(lcInicio).noquote() << "Hoja de prueba impresa en" << destino_hoja;
    else
        qCWarning(lcInicio).noquote() << "La hoja de prueba no se imprimió:" << error;
    std::fprintf(error.isEmpty() ? stdout : stderr, "%s\n",
                 (error.isEmpty() ? QStringLiteral("Hoja de prueba impresa en ") + destino_hoja : error).toLocal8Bit().constData());
    delete principal;
    libero_objetos();
    if (!error.isEmpty())
        return 1;
    return digo_avisos_del_inicio(desatendido) ? kSalidaConAvisos : 0;
}

// The main window on the screen and its message loop, until the program ends.
int corro_ventana_principal(QApplication& app, TPrincipal* principal)
{
    principal->showMaximized();
    // Once the window is on the screen, the log says so (start-up checks wait for this line).
    QTimer::singleShot(0, principal, [principal] {
        if (principal->isVisible())
            qCInfo(lcInicio).noquote() << "Ventana principal abierta";
    });
    const int resultado = app.exec();
    delete principal;
    libero_objetos();
    return resultado;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (const int r = respondo_consulta(argc, argv); r >= 0)
        return r;
    preparo_memoria_proceso();
    const QtMessageHandler anterior = retengo_dichos_al_iniciar();
    QApplication app(argc, argv);
    paso_dichos_al_iniciar(anterior);
    preparo_programa(app);
    // The test sheet is a check that nobody watches: no message of the start waits for a click;
    // they go to the log and to the exit code.
    const QString destino_hoja = destino_hoja_prueba(QApplication::arguments().mid(1));
    ManejadorDialogos dialogos;
    ManejadorDesatendido desatendido;
    instalo_manejador_mensajes(destino_hoja.isEmpty() ? static_cast<ManejadorMensajes*>(&dialogos) : &desatendido);
    QString error_carpeta;
    const CarpetaAbierta carpeta = abro_carpeta_datos(error_carpeta);
    if (!abro_carpeta_y_bitacora(carpeta, error_carpeta))
        return 1;

    // /CERTIFICADO=<file.p12> imports a signing certificate into the store and ends.
    if (const int r = importo_certificado_por_argumentos(QApplication::arguments().mid(1)); r >= 0)
        return r;
    // A second start of this account brings the open window forward and ends (a test sheet is
    // printed whatever is open).
    QPointer<QWidget> ventana_abierta;
    InstanciaUnica instancia(carpeta);
    if (destino_hoja.isEmpty()) {
        if (const int r = turno_de_la_cuenta(instancia, ventana_abierta); r >= 0)
            return r;
    }

    // The signing key's password is asked with the program's dialog, once per run.
    instalo_pido_clave_firma(pido_clave_con_dialogo(nullptr));
    // The relay client's notice and busy cursor.
    instalo_ganchos_relay(nullptr);

    // The main window exists first, so that it is the application's main window, but it is
    // shown only once the start-up work is done.
    gl_mail_client = std::make_unique<TMailClient>(ajustes_smtp_programa);
    auto* principal = new TPrincipal();
    ventana_abierta = principal;
    if (!hago_trabajo_de_inicio(principal, desatendido))
        return 1;
    if (!destino_hoja.isEmpty())
        return imprimo_hoja_y_termino(principal, destino_hoja, desatendido);
    return corro_ventana_principal(app, principal);
}
