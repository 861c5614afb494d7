/*
 * Carries out the main window's commands for customers, own companies, representatives, owners,
 * trucks, trailers and drivers. A new record resets the shared global object of its kind and opens
 * the form; a change picks a key, loads that object and then fills the form from it. A deletion
 * picks a key, asks for confirmation and calls the matching baja_ function, with a step for
 * manifests or waybills where those can name the record. The record commands check their main
 * global object at every use, so they can be wired before it exists.
 */
#include "app/forms/acciones_partes.h"

#include "base/errores.h"
#include "base/mensajes.h"
#include "parties/bajas_maestros.h"
#include "parties/forms/formlistadocamiones.h"
#include "parties/forms/formlistadochoferes.h"
#include "parties/forms/formlistadosemis.h"
#include "parties/forms/formselrep.h"
#include "parties/forms/frmcamion.h"
#include "parties/forms/frmchofer.h"
#include "parties/forms/frmcliente.h"
#include "parties/forms/frmempresas.h"
#include "parties/forms/frmrepresentante.h"
#include "parties/forms/frmsemi.h"
#include "parties/forms/prop.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_representante.h"
#include "parties/te_semis.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "app/forms/principal.h"

namespace dravolt {

namespace {

// --- The manifests' and waybills' side of the deletions -----------------------------------
// A deleted truck, trailer or driver is removed from the manifests that name it, and a deleted
// customer from the waybills, inside the deletion's transaction, by the manifest object
// (gl_mic) and the waybill object (gl_crt). Without those objects the step is left out.
PasoBaja en_manifiestos_camion()
{
    if (!gl_mic)
        return {};
    // The lambda captures nothing and reads gl_mic again when the deletion runs it, so the object
    // must still exist then, not only when the step is made.
    return [](int cod) { gl_mic->eliminar_camion(cod); };
}

PasoBaja en_manifiestos_semi()
{
    if (!gl_mic)
        return {};
    return [](int cod) { gl_mic->eliminar_semi(cod); };
}

PasoBaja en_manifiestos_chofer()
{
    if (!gl_mic)
        return {};
    return [](int cod) { gl_mic->elimino_chofer(cod); };
}

PasoBaja en_crts_cliente()
{
    if (!gl_crt)
        return {};
    // Same contract as the manifest steps, but it depends on gl_crt: a customer can be deleted
    // without this step when there is no waybill object.
    return [](int cod) { gl_crt->elimino_cliente(cod); };
}

// The deletion's question, followed by what the deletion changes besides the record: the
// manifests that name it (those customs has already numbered first, with their customs number)
// and the trucks that carry it. Long lists name the first ones and count the rest.
QString pregunta_baja(const QString& pregunta, mic::UsoFlota uso, int cod, const QStringList& camiones_)
{
    constexpr int kNombrados = 10;
    // Takes the list by value because it may shorten it. With 12 names, resto is 2, so the first
    // 10 are joined and " y 2 más" follows; with exactly 10, resto is 0 and all are named.
    auto enumero = [](QStringList nombres) {
        const qsizetype resto = nombres.size() - kNombrados;
        if (resto > 0) {
            nombres = nombres.mid(0, kNombrados);
            return nombres.join(QStringLiteral(", ")) + QStringLiteral(" y %1 más").arg(resto);
        }
        return nombres.join(QStringLiteral(", "));
    };
    QStringList numerados;
    QStringList otros;
    // Without the manifest object the question can still mention trucks, since camiones_ comes
    // from the caller.
    if (gl_mic) {
        for (const mic::ManifiestoQueUsa& m : gl_mic->manifiestos_que_usan(uso, cod)) {
            // Manifests not yet numbered go to their own list. A numbered one whose customs number
            // is empty still counts as numbered, and is shown without the DNA suffix.
            if (!m.numerado)
                otros << m.numero;
            else if (m.numero_dna.isEmpty())
                numerados << m.numero;
            else
                numerados << m.numero + QStringLiteral(" (DNA ") + m.numero_dna + QLatin1Char(')');
        }
    }
    QStringList lineas;
    if (!numerados.isEmpty())
        lineas << QStringLiteral("Se quitará de los manifiestos ya numerados por la aduana: ") + enumero(numerados) + QLatin1Char('.');
    if (!otros.isEmpty())
        lineas << QStringLiteral("Se quitará de los manifiestos: ") + enumero(otros) + QLatin1Char('.');
    if (!camiones_.isEmpty())
        lineas << QStringLiteral("Se quitará de los camiones: ") + enumero(camiones_) + QLatin1Char('.');
    // With nothing else affected, the question goes out unchanged. Otherwise a blank line
    // separates it from the effects, one per line: a single unnumbered manifest 25 adds "Se
    // quitará de los manifiestos: 25."
    if (lineas.isEmpty())
        return pregunta;
    return pregunta + QStringLiteral("\n\n") + lineas.join(QLatin1Char('\n'));
}

// A form of the given kind, shown modally for this one use.
template <typename Forma, typename Preparo>
void muestro(TPrincipal& p, Preparo&& preparo)
{
    Forma f(&p);
    // The preparation runs after the form is built and before it is shown, which is where the
    // change commands fill its fields. The form is destroyed on return, so nothing may keep a
    // pointer to it.
    preparo(f);
    f.exec();
}

template <typename Forma>
void muestro(TPrincipal& p)
{
    // An empty preparation shows the form just as its constructor left it.
    muestro<Forma>(p, [](Forma&) {});
}

// --- Customers -----------------------------------------------------------------------------

void nuevo_cliente(TPrincipal& p)
{
    if (!gl_clientes)
        return;
    // Resetting the shared object first keeps the data of a previously loaded customer out of the
    // new record.
    gl_clientes->inicializo();
    muestro<Tfrmcliente>(p);
}

void modificar_cliente(TPrincipal& p)
{
    if (!gl_clientes)
        return;
    const auto elegido = p.pido_registro(QStringLiteral("Seleccione Cliente"), QStringLiteral("Cliente:"),
                                         [](ListaItems& l) { gl_clientes->cargo_combo(l, true); });
    if (!elegido)
        return;
    // The form receives no key, so the chosen customer has to be in gl_clientes before cargo_form
    // runs. A failed load is reported here; the other change commands in this group just return.
    if (!gl_clientes->cargo_por_id(elegido->codigo, true)) {
        muestro_mensaje_error(QStringLiteral("No se pudo cargar el cliente"));
        return;
    }
    muestro<Tfrmcliente>(p, [](Tfrmcliente& f) { f.cargo_form(); });
}

void eliminar_cliente(TPrincipal& p)
{
    if (!gl_clientes)
        return;
    const auto elegido = p.pido_registro(QStringLiteral("Seleccione Cliente"), QStringLiteral("Cliente:"),
                                         [](ListaItems& l) { gl_clientes->cargo_combo(l, true); });
    // Cancelling the pick gives no value, tested first so that codigo is read only from a real
    // choice; a key of zero or less is not a record to delete.
    if (!elegido || elegido->codigo <= 0)
        return;
    // A customer that may not be deleted is refused with its reason before any confirmation is
    // asked; an empty reason means the deletion can go on.
    const QString motivo = motivo_para_no_eliminar_cliente(*gl_clientes, elegido->codigo);
    if (!motivo.isEmpty()) {
        muestro_mensaje_error(motivo);
        return;
    }
    if (!pregunto_advertencia(QStringLiteral("Seguro desea eliminar el Cliente ") + elegido->texto + QLatin1Char('?')))
        return;
    // The waybill step is made only now, after the confirmation, and is empty when gl_crt does not
    // exist.
    baja_cliente(*gl_clientes, elegido->codigo, en_crts_cliente());
}

// --- Own companies -------------------------------------------------------------------------

void nueva_empresa(TPrincipal& p)
{
    if (!gl_empresa)
        return;
    gl_empresa->inicializo();
    muestro<TfrmEmpresas>(p);
}

void modificar_empresa(TPrincipal& p)
{
    if (!gl_empresa)
        return;
    const auto elegido = p.pido_registro(QStringLiteral("Seleccione Empresa"), QStringLiteral("Empresa:"),
                                         [](ListaItems& l) { gl_empresa->cargo_combo(l, 0); });
    // The short circuit matters: the key is read only when something was chosen, and the form
    // opens only if that company could be loaded.
    if (!elegido || !gl_empresa->cargo(elegido->codigo))
        return;
    muestro<TfrmEmpresas>(p, [](TfrmEmpresas& f) { f.Cargo_Form(); });
}

// --- Legal representatives -----------------------------------------------------------------

void nuevo_representante(TPrincipal& p)
{
    if (!gl_representante)
        return;
    gl_representante->inicializo();
    muestro<TfrmRepresentante>(p);
}

// The representative chosen in the pick form: its key and name; nothing when cancelled.
std::optional<RegistroElegido> elijo_representante(TPrincipal& p)
{
    TFormSelRep f(&p);
    // Both an unaccepted dialog and a key of zero or less become "nothing chosen", so callers need
    // not test the key again.
    if (f.exec() != QDialog::Accepted || f.codigo_elegido() <= 0)
        return std::nullopt;
    // The text and key are copied out before the local pick form is destroyed.
    return RegistroElegido{f.nombre_elegido(), f.codigo_elegido()};
}

void modificar_representante(TPrincipal& p)
{
    if (!gl_representante)
        return;
    const auto elegido = elijo_representante(p);
    if (!elegido || !gl_representante->cargo(elegido->codigo))
        return;
    muestro<TfrmRepresentante>(p, [](TfrmRepresentante& f) { f.cargo_form(); });
}

void eliminar_representante(TPrincipal& p)
{
    if (!gl_representante)
        return;
    const auto elegido = elijo_representante(p);
    // No test of the key is needed here, because elijo_representante returns only positive ones.
    if (!elegido)
        return;
    if (!pregunto_informacion(QStringLiteral("Seguro desea eliminar al Representante ") + elegido->texto
                              + QLatin1Char('?')))
        return;
    baja_representante(objeto_creado(gl_representante, "gl_representante"), elegido->codigo);
}

// --- Owners --------------------------------------------------------------------------------

std::optional<RegistroElegido> elijo_propietario(TPrincipal& p)
{
    // The list is filled through gl_propietarios without a check, so callers must make sure it
    // exists first, as both do. The truck, trailer and driver pickers have the same precondition
    // with their own objects.
    return p.pido_registro(QStringLiteral("Seleccione Propietario"), QStringLiteral("Nombre:"),
                           [](ListaItems& l) { gl_propietarios->cargo_combo(l); });
}

void nuevo_propietario(TPrincipal& p)
{
    if (!gl_propietarios)
        return;
    gl_propietarios->inicializo();
    muestro<Tprop>(p);
}

void modificar_propietario(TPrincipal& p)
{
    if (!gl_propietarios)
        return;
    const auto elegido = elijo_propietario(p);
    if (!elegido || !gl_propietarios->cargo(elegido->codigo))
        return;
    muestro<Tprop>(p, [](Tprop& f) { f.Cargo_Form(); });
}

void eliminar_propietario(TPrincipal& p)
{
    if (!gl_propietarios)
        return;
    const auto elegido = elijo_propietario(p);
    // Unlike the other deletions, this one loads the record first, because the question takes the
    // name from gl_propietarios and not from the text of the pick list.
    if (!elegido || !gl_propietarios->cargo(elegido->codigo))
        return;
    if (!pregunto_informacion(QStringLiteral("Seguro desea eliminar el propietario ") + gl_propietarios->nombre
                              + QLatin1Char('?')))
        return;
    // The deletion is given the trucks and trailers objects as well as the owners one, so all
    // three take part and not just the one tested at the top.
    baja_propietario(objeto_creado(gl_propietarios, "gl_propietarios"), objeto_creado(gl_camiones, "gl_camiones"),
                     objeto_creado(gl_semis, "gl_semis"), elegido->codigo);
}

// --- Trucks --------------------------------------------------------------------------------

std::optional<RegistroElegido> elijo_camion(TPrincipal& p)
{
    return p.pido_registro(QStringLiteral("Seleccione Camion"), QStringLiteral("Matricula:"),
                           [](ListaItems& l) { gl_camiones->cargo_combo(l); });
}

void nuevo_camion(TPrincipal& p)
{
    if (!gl_camiones)
        return;
    gl_camiones->inicializo();
    muestro<Tfrmcamion>(p);
}

void modificar_camion(TPrincipal& p)
{
    if (!gl_camiones)
        return;
    const auto elegido = elijo_camion(p);
    // The load replaces whatever truck gl_camiones held, and the form is then filled from that
    // object.
    if (!elegido || !gl_camiones->cargo(elegido->codigo))
        return;
    muestro<Tfrmcamion>(p, [](Tfrmcamion& f) { f.Cargo_Form(); });
}

void eliminar_camion(TPrincipal& p)
{
    if (!gl_camiones)
        return;
    const auto elegido = elijo_camion(p);
    if (!elegido || elegido->codigo <= 0)
        return;
    // The truck list is empty because the record being deleted is itself a truck; only the
    // manifests that name it can add lines to the question.
    const QString pregunta = pregunta_baja(QStringLiteral("Seguro desea eliminar el Camion ") + elegido->texto + QLatin1Char('?'),
                                           mic::UsoFlota::Camion, elegido->codigo, {});
    if (!pregunto_informacion(pregunta))
        return;
    // The key comes from the choice and no truck is loaded beforehand; the manifest step clears
    // the references to that same key.
    baja_camion(objeto_creado(gl_camiones, "gl_camiones"), elegido->codigo, en_manifiestos_camion());
}

// --- Trailers ------------------------------------------------------------------------------

std::optional<RegistroElegido> elijo_semi(TPrincipal& p)
{
    return p.pido_registro(QStringLiteral("Seleccione Semi/Acoplado"), QStringLiteral("Matricula:"),
                           [](ListaItems& l) { gl_semis->cargo_combo(l); });
}

void nuevo_semi(TPrincipal& p)
{
    if (!gl_semis)
        return;
    gl_semis->inicializo();
    muestro<TfrmSemi>(p);
}

void modificar_semi(TPrincipal& p)
{
    if (!gl_semis)
        return;
    const auto elegido = elijo_semi(p);
    if (!elegido || !gl_semis->cargo(elegido->codigo))
        return;
    muestro<TfrmSemi>(p, [](TfrmSemi& f) { f.cargo_form(); });
}

void eliminar_semi(TPrincipal& p)
{
    if (!gl_semis)
        return;
    const auto elegido = elijo_semi(p);
    if (!elegido || elegido->codigo <= 0)
        return;
    // A trailer can be named both by manifests and by trucks, so the question covers both. Without
    // gl_camiones the plate list is empty and the truck line is simply left out.
    const QString pregunta = pregunta_baja(QStringLiteral("Seguro desea eliminar el Semi ") + elegido->texto + QLatin1Char('?'),
                                           mic::UsoFlota::Semi, elegido->codigo,
                                           gl_camiones ? gl_camiones->matriculas_con_semi(elegido->codigo) : QStringList());
    if (!pregunto_informacion(pregunta))
        return;
    // The trucks object goes along because trucks can carry this trailer; the manifests are
    // handled by the separate step.
    baja_semi(objeto_creado(gl_semis, "gl_semis"), objeto_creado(gl_camiones, "gl_camiones"), elegido->codigo,
              en_manifiestos_semi());
}

// --- Drivers -------------------------------------------------------------------------------

std::optional<RegistroElegido> elijo_chofer(TPrincipal& p)
{
    return p.pido_registro(QStringLiteral("Seleccione Chofer"), QStringLiteral("Chofer:"),
                           [](ListaItems& l) { gl_chofer->cargo_combo(l); });
}

void nuevo_chofer(TPrincipal& p)
{
    if (!gl_chofer)
        return;
    gl_chofer->inicializo();
    // A new driver also passes through cargo_form, unlike the other new records, so the form's
    // fields are filled from the object just reset.
    muestro<TfrmChofer>(p, [](TfrmChofer& f) { f.cargo_form(); });
}

void modificar_chofer(TPrincipal& p)
{
    if (!gl_chofer)
        return;
    const auto elegido = elijo_chofer(p);
    // The key is tested before cargo, so a choice with no valid key neither disturbs the loaded
    // driver nor opens the form.
    if (!elegido || elegido->codigo <= 0 || !gl_chofer->cargo(elegido->codigo))
        return;
    muestro<TfrmChofer>(p, [](TfrmChofer& f) { f.cargo_form(); });
}

void eliminar_chofer(TPrincipal& p)
{
    if (!gl_chofer)
        return;
    const auto elegido = elijo_chofer(p);
    if (!elegido || elegido->codigo <= 0)
        return;
    // The question is built from the manifests and trucks as they stand before the deletion, so
    // the user sees what will lose this driver before agreeing.
    const QString pregunta = pregunta_baja(QStringLiteral("Seguro desea eliminar el Chofer ") + elegido->texto + QLatin1Char('?'),
                                           mic::UsoFlota::Chofer, elegido->codigo,
                                           gl_camiones ? gl_camiones->matriculas_con_chofer(elegido->codigo) : QStringList());
    if (!pregunto_informacion(pregunta))
        return;
    baja_chofer(objeto_creado(gl_chofer, "gl_chofer"), objeto_creado(gl_camiones, "gl_camiones"), elegido->codigo,
                en_manifiestos_chofer());
}

}  // namespace

void instalo_acciones_partes(TPrincipal& p)
{
    // One table pairs each action name with its function. The listings need no record object here,
    // so they are captureless lambdas, which convert to the same plain function pointer as the
    // named functions.
    const struct {
        const char* accion;
        void (*trabajo)(TPrincipal&);
    } acciones[] = {
        {"nuevo_cliente", nuevo_cliente},
        {"modificar_cliente", modificar_cliente},
        {"eliminar_cliente", eliminar_cliente},
        {"nueva_empresa", nueva_empresa},
        {"modificar_empresa", modificar_empresa},
        {"nuevo_representante", nuevo_representante},
        {"modificar_representante", modificar_representante},
        {"eliminar_representante", eliminar_representante},
        {"nuevo_propietario", nuevo_propietario},
        {"modificar_propietario", modificar_propietario},
        {"eliminar_propietario", eliminar_propietario},
        {"nuevo_camion", nuevo_camion},
        {"modificar_camion", modificar_camion},
        {"eliminar_camion", eliminar_camion},
        {"listaCamiones", [](TPrincipal& q) { muestro<TfrmListadoCamiones>(q); }},
        {"nuevo_semi", nuevo_semi},
        {"modificar_semi", modificar_semi},
        {"eliminar_semi", eliminar_semi},
        {"listaSemis", [](TPrincipal& q) { muestro<TfrmListadoSemis>(q); }},
        {"nuevo_chofer", nuevo_chofer},
        {"modificar_chofer", modificar_chofer},
        {"eliminar_chofer", eliminar_chofer},
        {"listaChoferes", [](TPrincipal& q) { muestro<TfrmListadoChoferes>(q); }},
    };
    for (const auto& a : acciones) {
        // The pointer is copied out so that the handler captures it by value: the table is local
        // and is gone when the action is triggered. The window is captured by reference and must
        // outlive the handlers.
        auto* trabajo = a.trabajo;
        p.asigno_manejador(QLatin1String(a.accion), [&p, trabajo] { trabajo(p); });
    }
}

}  // namespace dravolt
