/*
 * Loads, saves, copies and deletes print templates by working on one shared template object, m_p.
 * A selection is turned into a type code, cargo_plantilla fills m_p from a reference, built-in or
 * company template, and salvar reads the designer's definition back into m_p and stores it. The
 * value of m_p.Codigo steers each store: 0 makes a new template, a negative code is a built-in one
 * and a positive code is one already stored. IDPlantillaGlobal and NombrePlantillaGlobal remember
 * the template last defined or saved, so definir has to run before salvar or elimino_plantilla can
 * tell which one is meant. Database work runs inside con_mensaje, which turns its errors into a
 * message and false.
 */
#include "printing/config_impresion.h"

#include "platform/archivo_limitado.h"
#include "base/ajustes.h"
#include "base/bitacora.h"
#include "base/errores.h"
#include "base/mensajes.h"
#include "database/dbobj.h"
#include "database/transaccion.h"
#include "printing/datos_impresion.h"
#include "printing/definicion_fr3.h"

#include <QBuffer>

namespace dravolt {

namespace {

QString n(int v) { return QString::number(v); }

// Definitions of a page with a scanned background run to a few megabytes; nothing the program
// writes comes near this.
constexpr qint64 kLimiteDefinicion = 64LL * 1024 * 1024;

// Runs a template operation; an error of the databases is shown and gives false.
template <typename F>
bool con_mensaje(F&& f)
{
    // Only ErrorBase is caught; other exceptions pass through to the caller. What f changed before
    // it threw stays changed, so callers test the returned value before they trust variables set
    // inside the lambda.
    try {
        f();
        return true;
    } catch (const ErrorBase& e) {
        muestro_mensaje_error(e.texto());
        return false;
    }
}

// Reads the designer's definition into the template; a definition that does not parse shows
// its message and the template stays as it was.
void leo_definicion(PlantillaImpresion& p, const QByteArray& definicion)
{
    // The bytes reach the template's loader through an in-memory buffer, which is handed over
    // unopened and lives only for this call.
    QBuffer b;
    b.setData(definicion);
    p.CargoDesdeArchivo(QString(), &b);
}

}  // namespace

QList<JuegoDatosDisenio> juegos_datos_impresion(const JuegosDatosImpresion& juegos_programa)
{
    QList<JuegoDatosDisenio> r;
    // Pairs each data set with the name used when the set has none of its own. The order here is
    // the order of the returned list.
    const struct {
        const DatosImpresion* juego;
        const char* nombre;
    } juegos[] = {
        {juegos_programa.caratula, "XMLCabezalMIC"},
        {juegos_programa.crt, "XMLCabezalCRT"},
        {juegos_programa.continuacion, "XMLMicCrt"},
    };
    for (const auto& j : juegos) {
        if (!j.juego)
            continue;
        JuegoDatosDisenio d;
        // The set's own name wins, trimmed; a name of blanks only falls back to the fixed one, so
        // a nameless cover set becomes "XMLCabezalMIC".
        d.nombre = j.juego->Nombre.trimmed().isEmpty() ? QString::fromLatin1(j.nombre) : j.juego->Nombre.trimmed();
        for (int i = 0; i < j.juego->Count(); ++i) {
            const DatoImpresion* c = j.juego->get_item(i);
            // campos keeps the order of the set and repeated names, while valores holds one value
            // per name, the last one read.
            d.campos << c->Nombre;
            d.valores.insert(c->Nombre, c->valor);
        }
        r << d;
    }
    return r;
}

QHash<QString, QHash<QString, QString>> datos_de_juegos(const QList<JuegoDatosDisenio>& juegos)
{
    QHash<QString, QHash<QString, QString>> d;
    // The name is the key, so if two sets carry the same name the later one replaces the earlier.
    for (const JuegoDatosDisenio& j : juegos)
        d.insert(j.nombre, j.valores);
    return d;
}

int ConfigImpresion::doy_codigo_tipo(const QString& nombre)
{
    // The match is exact, upper case included. Code 4 is not used here, and the codes from 5 up
    // are the reverse sides, which definir accepts only for reference templates.
    static const QHash<QString, int> tipos{
        {QStringLiteral("MIC"), 1},       {QStringLiteral("CRT"), 2},       {QStringLiteral("CONTINUACION"), 3},
        {QStringLiteral("DORSO MIC"), 5}, {QStringLiteral("DORSO CRT"), 6}, {QStringLiteral("DORSO CONT"), 7},
    };
    return tipos.value(nombre, 0);
}

// Compares exactly, so the type must arrive in upper case; guardo_predeterminada converts it
// first. The 0 given for other types, the reverse sides among them, tells callers that no built-in
// template exists.
int ConfigImpresion::codigo_predeterminado(const QString& tipo)
{
    if (tipo == QLatin1String("MIC"))
        return -1;
    if (tipo == QLatin1String("CRT"))
        return -2;
    if (tipo == QLatin1String("CONTINUACION") || tipo == QLatin1String("MICCRT"))
        return -3;
    return 0;
}

// Goes the opposite way to codigo_predeterminado, from code to stored name; a code outside -1 to
// -3 gives a null string.
QString ConfigImpresion::nombre_predeterminado(int codigo)
{
    switch (codigo) {
    case -1: return QStringLiteral("Predeterminado-MIC-0");
    case -2: return QStringLiteral("Predeterminado-CRT-0");
    case -3: return QStringLiteral("Predeterminado-MICCRT-0");
    default: return QString();
    }
}

// The three sources are tried in a fixed order: dna wins over predeterminada, and the company
// search runs only when neither is set and both company and type are above 0. With none of them
// applicable nothing is looked up, and the result is the same as for a template not found.
bool ConfigImpresion::cargo_plantilla(int cod, int CEmpresa, int CPais, const SeleccionConfig& s,
                                      std::optional<bool>* utilizar_predeterminada)
{
    bool encontrada = false;
    const bool ok = con_mensaje([&] {
        m_p.inicializo();
        if (s.dna) {
            encontrada = m_p.CargoPorCodigoDNA(cod, true);
            if (encontrada)
                m_p.SetCodigo(cod);     // a later save updates that reference template
        } else if (s.predeterminada) {
            // A type without a built-in template gives 0, and the test stops before any lookup is
            // made.
            const int codigo = codigo_predeterminado(s.tipo);
            encontrada = codigo != 0 && m_p.CargoPorCodigo(codigo);
            // The built-in template belongs to no country or company, so both are set to 0
            // whatever was loaded.
            m_p.Pais = 0;
            m_p.Empresa = 0;
            m_p.Tipo = PlantillaImpresion::Doy_desc_tipo_Doc(cod);
            if (encontrada && utilizar_predeterminada)
                *utilizar_predeterminada = true;
        } else if (CEmpresa > 0 && cod > 0) {
            encontrada = m_p.Cargo_X_Pais_Empresa(CPais, CEmpresa, cod);
            // A template shared by several assignments loads with any one of them: it is the
            // company's own when the chosen company and country are assigned that very code.
            if (encontrada && m_p.Codigo > 0 && m_p.doy_codigo(CEmpresa, CPais, cod) == m_p.Codigo) {
                // Example: company 7 and country 2 are assigned template 40, which loads with
                // company 5 in it. doy_codigo also gives 40, so the object takes 7 and 2 and keeps
                // code 40, and a save updates that template. Had doy_codigo given another code,
                // the next test would set the code to 0 and a save would add a new template.
                m_p.Pais = CPais;
                m_p.Empresa = CEmpresa;
            }
            if (encontrada && (m_p.Pais != CPais || m_p.Empresa != CEmpresa)) {
                // Another country's or the built-in template: designed, it becomes the company's own.
                m_p.Pais = CPais;
                m_p.Empresa = CEmpresa;
                m_p.Tipo = PlantillaImpresion::Doy_desc_tipo_Doc(cod);
                m_p.Codigo = 0;
            }
            // Written even when nothing was found, unlike in the built-in branch. The reference
            // branch leaves it alone, so the check box keeps its state there.
            if (utilizar_predeterminada)
                *utilizar_predeterminada = false;
        }
    });
    // encontrada may already be true when a later query throws, so the error is tested on its own.
    // Its message has been shown, and a second one would only confuse.
    if (!ok)
        return false;
    // The built-in branch fills country, company and type even when the lookup fails, so the
    // object is initialised again to drop them.
    if (!encontrada) {
        m_p.inicializo();
        muestro_mensaje_error(QStringLiteral("No se encontro ninguna plantilla"));
    }
    return encontrada;
}

// Fills the result step by step and returns at the first check that stops it, so the fields not
// reached keep their defaults. For example, buscada true with cargada false means the selection
// was valid but no template could be loaded.
ConfigImpresion::ResultadoDefinir ConfigImpresion::definir(const SeleccionConfig& s)
{
    ResultadoDefinir r;
    const int cod = doy_codigo_tipo(s.tipo);
    if (cod == 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar un tipo de documento"));
        return r;
    }
    if (!s.dna && cod >= 5) {
        muestro_mensaje_error(QStringLiteral("Este tipo de documento pertenece a la DNA, no a las plantillas del cliente"));
        return r;
    }
    r.buscada = true;
    r.cargada = cargo_plantilla(cod, s.empresa, s.pais, s, &r.utilizar_predeterminada);
    if (!r.cargada)
        return r;
    r.imprime_formulario = !m_p.SoloDatos;
    // Code 0 is a fallback turned into a new template: it can be designed, but it has no reference
    // number yet, so nothing is locked or remembered.
    if (m_p.Codigo == 0)
        return r;
    IDPlantillaGlobal = m_p.Codigo;
    NombrePlantillaGlobal = m_p.Nombre;
    r.bloquea = true;
    r.referencia = QStringLiteral("Referencia de plantilla: ") + n(m_p.Codigo);
    // The count is only information: if the query fails the error is shown, cantidad stays empty
    // and the template remains loaded.
    con_mensaje([&] {
        const int cuantas = m_p.doyCantidadDePlantillas(cod, s.pais, s.empresa);
        if (cuantas > 1)
            r.cantidad = QStringLiteral("Se encontraron ") + n(cuantas) + QStringLiteral(" plantillas para este filtro");
    });
    return r;
}

void ConfigImpresion::guardo_predeterminada()
{
    const int codigo = codigo_predeterminado(m_p.Tipo.toUpper());
    if (codigo == 0)
        return;
    // The built-in copy is the fallback of every company: country 0 and company 0, so that the
    // company's own assignment keeps pointing at its own template.
    const int codigo_antes = m_p.Codigo;
    // Code, name, country and company are kept aside because Salvo works on the fields of m_p,
    // which have to carry the built-in identity during the store.
    const QString nombre_antes = m_p.Nombre;
    const int pais_antes = m_p.Pais;
    const int empresa_antes = m_p.Empresa;
    m_p.Codigo = codigo;
    m_p.Nombre = nombre_predeterminado(codigo);
    m_p.Pais = 0;
    m_p.Empresa = 0;
    // The argument is the one salvar fills from salvar_fondo; the built-in copy is stored with it
    // true whatever the form's option says.
    m_p.Salvo(true);
    // After a company save with code 57, 57 comes back, so it still equals IDPlantillaGlobal and
    // the next save updates the same template. When "Predeterminada" was chosen salvar has set the
    // code to 0, so nothing is restored and the object stays as the built-in one, for example -1.
    if (codigo_antes != 0) {
        m_p.Codigo = codigo_antes;
        m_p.Nombre = nombre_antes;
        m_p.Pais = pais_antes;
        m_p.Empresa = empresa_antes;
    }
}

bool ConfigImpresion::salvar(const QByteArray& definicion, const SeleccionConfig& s, const OpcionesSalvar& o)
{
    if (!o.definida)
        muestro_mensaje_error(QStringLiteral("Debe definir la plantilla primero"));
    if (!pregunto_advertencia(QStringLiteral("Reemplazara los datos existentes. Continua?")))
        return false;
    // Read only after the question, so answering No leaves the template object as it was.
    leo_definicion(m_p, definicion);
    // A reference template is stored here, before the lines below could give it the type, country
    // and company of the selection.
    if (s.dna)
        return con_mensaje([&] { m_p.SalvoDNA(); });

    const int cod = doy_codigo_tipo(s.tipo);
    m_p.SoloDatos = !o.imprime_formulario;
    m_p.Tipo = PlantillaImpresion::Doy_desc_tipo_Doc(cod);
    m_p.Pais = s.pais;
    m_p.Empresa = s.empresa;
    // A code equal to the remembered one means the design is still the template that was defined,
    // and it is updated. A different code, or 0, makes it a new template. A built-in one has the
    // same negative code on both sides, passes this test and is set to 0 further down.
    if (m_p.Codigo != IDPlantillaGlobal || m_p.Codigo == 0) {
        m_p.Codigo = 0;
        // The name is kept when it is the remembered one and not a built-in name. Otherwise it is
        // rebuilt from company name, upper-case type and country code, joined by hyphens and
        // ending in "-3" for country 3.
        if (!(m_p.Nombre == NombrePlantillaGlobal && !NombrePlantillaGlobal.startsWith(QLatin1String("Predeterminado"))))
            m_p.Nombre = s.empresaNom + QLatin1Char('-') + m_p.Tipo.toUpper() + QLatin1Char('-') + n(m_p.Pais);
    }
    if (m_p.Codigo < 0)
        m_p.Codigo = 0;     // a built-in template saved for a company becomes a new template
    // Both stores share one guard: if the company's store throws, the built-in copy is not
    // attempted.
    const bool ok = con_mensaje([&] {
        if (!s.predeterminada) {
            m_p.Salvo(o.salvar_fondo);
            // The next save of this design updates the template just stored.
            IDPlantillaGlobal = m_p.Codigo;
            NombrePlantillaGlobal = m_p.Nombre;
        }
        if (o.utilizar_predeterminada)
            guardo_predeterminada();
    });
    return ok;
}

// Unlike salvar, it asks no question and needs no selection.
bool ConfigImpresion::salvar_dna(const QByteArray& definicion)
{
    leo_definicion(m_p, definicion);
    return con_mensaje([&] { m_p.SalvoDNA(); });
}

ConfigImpresion::Resultado ConfigImpresion::elimino_plantilla(const SeleccionConfig& s)
{
    const int cod = doy_codigo_tipo(s.tipo);
    if (s.empresa <= 0 || cod == 0) {
        muestro_mensaje_error(QStringLiteral("Falta seleccionar documento para eliminar"));
        return Resultado::FaltaSeleccion;
    }
    // The template to delete comes from IDPlantillaGlobal, set by definir or salvar, while the
    // names in the question come from the current selection.
    if (!pregunto_advertencia(QStringLiteral("Eliminar la plantilla (") + n(IDPlantillaGlobal) + QStringLiteral(") ") + s.tipo
                              + QStringLiteral(" de ") + s.empresaNom + QStringLiteral(" para el pais ") + s.paisNom
                              + QLatin1Char('?')))
        return Resultado::NoHecho;
    // With three assignments only the one for this country, company and type goes; with one, the
    // template itself is deleted by its code.
    const bool ok = con_mensaje([&] {
        // A template that other companies, countries or types print with stays for them.
        if (m_p.asignaciones_de_plantilla(IDPlantillaGlobal) > 1)
            m_p.EliminoPlantilla(s.pais, s.empresa, PlantillaImpresion::Doy_desc_tipo_Doc(cod));
        else
            m_p.EliminoPlantilla(IDPlantillaGlobal);
    });
    if (!ok)
        return Resultado::NoHecho;
    muestro_informacion(QStringLiteral("Proceso terminado"));
    return Resultado::Hecho;
}

ConfigImpresion::Resultado ConfigImpresion::elimino_todas(const SeleccionConfig& s)
{
    const int cod = doy_codigo_tipo(s.tipo);
    if (s.empresa <= 0 || cod == 0) {
        muestro_mensaje_error(QStringLiteral("Falta seleccionar documento y/o empresa"));
        return Resultado::FaltaSeleccion;
    }
    QString pregunta = QStringLiteral("Eliminara TODAS las plantillas del ") + s.tipo + QStringLiteral(" de ") + s.empresaNom;
    // A country is optional here, and 0 is passed on to the deletion as it is.
    if (s.pais > 0)
        pregunta += QStringLiteral(" para el pais ") + s.paisNom + QLatin1Char('?');
    pregunta += QStringLiteral(". Continua?");
    if (!pregunto_advertencia(pregunta))
        return Resultado::NoHecho;
    if (!con_mensaje([&] { m_p.EliminoTodasLasPlantillas(s.pais, s.empresa, cod); }))
        return Resultado::NoHecho;
    muestro_informacion(QStringLiteral("Proceso terminado"));
    return Resultado::Hecho;
}

// Works from the selected country, company and type and ignores IDPlantillaGlobal, so definir need
// not have run. Success is reported only through the result.
ConfigImpresion::Resultado ConfigImpresion::elimino_seleccionada(const SeleccionConfig& s)
{
    const int cod = doy_codigo_tipo(s.tipo);
    if (s.empresa <= 0 || cod == 0) {
        muestro_mensaje_error(QStringLiteral("Seleccionar documento para eliminar"));
        return Resultado::FaltaSeleccion;
    }
    if (!pregunto_confirmacion(QStringLiteral("Eliminar la plantilla ") + s.tipo + QStringLiteral(" de ") + s.empresaNom
                               + QStringLiteral(" para el pais ") + s.paisNom + QLatin1Char('?')))
        return Resultado::NoHecho;
    return con_mensaje([&] { m_p.EliminoPlantilla(s.pais, s.empresa, PlantillaImpresion::Doy_desc_tipo_Doc(cod)); })
               ? Resultado::Hecho
               : Resultado::NoHecho;
}

ConfigImpresion::Resultado ConfigImpresion::elimino_todas_empresa(const SeleccionConfig& s, const QList<int>& paises)
{
    const int cod = doy_codigo_tipo(s.tipo);
    if (s.empresa <= 0 || cod == 0) {
        muestro_mensaje_error(QStringLiteral("Seleccionar documento para eliminar"));
        return Resultado::FaltaSeleccion;
    }
    if (!pregunto_confirmacion(QStringLiteral("Eliminar las plantillas ") + s.tipo + QStringLiteral(" de ") + s.empresaNom
                               + QStringLiteral(" ?")))
        return Resultado::NoHecho;
    // Deletes country by country and stops at the first error. This method does not undo the
    // countries already done, and an empty list gives Hecho with nothing deleted.
    return con_mensaje([&] {
               for (int pais : paises)
                   m_p.EliminoPlantilla(pais, s.empresa, PlantillaImpresion::Doy_desc_tipo_Doc(cod));
           })
               ? Resultado::Hecho
               : Resultado::NoHecho;
}

// Depends on no selection, so false stands both for a No and for a failed deletion.
bool ConfigImpresion::limpio_todo()
{
    if (!pregunto_confirmacion(QStringLiteral("Se va a eliminar totalmente la impresion, ¿desea continuar?")))
        return false;
    return con_mensaje([&] { m_p.EliminaTodo(); });
}

bool ConfigImpresion::puedo_pedir_origen(int cod, const DataCopia& destino)
{
    // Only the codes count: a company name typed without its code leaves empresa at 0 and is
    // refused.
    if (cod == 0 || destino.empresa <= 0) {
        muestro_mensaje_error(QStringLiteral("Debe seleccionar el tipo de documento y la empresa"));
        return false;
    }
    return true;
}

namespace {

// The origin the copy dialog gave: none (quietly) or a company name without code (refused).
bool origen_valido(const DataCopia& origen)
{
    if (origen.empresa > 0)
        return true;
    if (!origen.empresaNom.trimmed().isEmpty())
        muestro_mensaje_error(QStringLiteral("La empresa desde la que quiere copiar es incorrecta"));
    return false;
}

}  // namespace

bool ConfigImpresion::copio_desde(int cod, const DataCopia& origen, const DataCopia& destino, const SeleccionConfig& s)
{
    if (!origen_valido(origen))
        return false;
    if (!pregunto_advertencia(QStringLiteral("Reemplazara toda la informacion de la empresa seleccionada como origen. Continua?")))
        return false;
    // The copy clears dna and predeterminada so that cargo_plantilla takes its company branch;
    // with either one set it would load a reference or built-in template instead of the origin's.
    SeleccionConfig de = s;
    de.dna = false;
    de.predeterminada = false;
    de.empresa = origen.empresa;
    de.empresaNom = origen.empresaNom;
    de.pais = origen.pais;
    de.paisNom = origen.paisNom;
    // Nothing to copy: an empty template is not stored over the destination's.
    if (!cargo_plantilla(cod, origen.empresa, origen.pais, de))
        return false;
    // Code 0 makes Salvo add a template for the destination; with the code just loaded it would
    // write over the origin's.
    return con_mensaje([&] {
        m_p.Codigo = 0;
        m_p.Pais = destino.pais;
        m_p.Empresa = destino.empresa;
        m_p.Tipo = PlantillaImpresion::Doy_desc_tipo_Doc(cod);
        m_p.Salvo(true);
    });
}

bool ConfigImpresion::aplico_configuracion(const DataCopia& origen)
{
    if (!origen_valido(origen))
        return false;
    // Confirmed, it changes nothing: no template is applied to the others.
    return pregunto_advertencia(QStringLiteral("La configuracion seleccionada se aplicara al resto de las plantillas. Continua?"));
}

bool ConfigImpresion::salvo_a_todas(const QByteArray& definicion, const SeleccionConfig& s, bool imprime_formulario,
                                    const QList<QPair<int, QString>>& empresas)
{
    if (!pregunto_confirmacion(QStringLiteral("Se va a copiar la configuracion seleccionada a todas las empresas, continuar?")))
        return false;
    if (!pregunto_confirmacion(QStringLiteral("¿Seguro?")))
        return false;
    // The definition is read once, after both confirmations, and the same content is then stored
    // for each company in the list.
    leo_definicion(m_p, definicion);
    m_p.SoloDatos = !imprime_formulario;
    m_p.Pais = s.pais;
    if (m_p.Tipo.isEmpty())
        m_p.Tipo = PlantillaImpresion::Doy_desc_tipo_Doc(doy_codigo_tipo(s.tipo));
    return con_mensaje([&] {
        // One transaction covers the whole list: commit is reached only after the last company, so
        // an error halfway leaves the block without committing.
        Transaccion tx(m_p.base_principal());
        for (const auto& [codigo, nombre] : empresas) {
            // The selected company is left out: for a list of 1, 2 and 3 with 2 selected,
            // templates are stored for 1 and 3.
            if (codigo == s.empresa)
                continue;
            // Salvo leaves the new code in m_p, so it must go back to 0 on each turn, or the
            // second company would overwrite the template of the first.
            m_p.Codigo = 0;
            m_p.Empresa = codigo;
            m_p.Nombre = nombre + QLatin1Char('-') + m_p.Tipo.toUpper() + QLatin1Char('-') + n(m_p.Pais);
            m_p.Salvo(true);
        }
        tx.commit();
    });
}

bool ConfigImpresion::copio_a_disenio(int cod, int empresa_copia, int pais_copia)
{
    if (cod <= 0 || empresa_copia <= 0)
        return false;
    bool encontrada = false;
    con_mensaje([&] {
        m_p.inicializo();
        encontrada = m_p.Cargo_X_Pais_Empresa(pais_copia, empresa_copia, cod);
        // A fallback takes the requested country, company and type but keeps its code; salvar sets
        // that to 0 when it differs from IDPlantillaGlobal. Nothing found gives false without a
        // message.
        if (encontrada && (m_p.Pais != pais_copia || m_p.Empresa != empresa_copia)) {
            m_p.Pais = pais_copia;
            m_p.Empresa = empresa_copia;
            m_p.Tipo = PlantillaImpresion::Doy_desc_tipo_Doc(cod);
        }
    });
    return encontrada;
}

bool ConfigImpresion::exporto(const QString& archivo)
{
    return con_mensaje([&] { m_p.SalvoEnArchivo(archivo); });
}

QByteArray ConfigImpresion::importo(const QString& archivo)
{
    QByteArray datos;
    QString error;
    DefinicionFr3 d;
    // Reading comes first and parsing runs only if it worked, so error holds the reason of the
    // step that failed. That detail goes to the log, while the user sees the general message.
    if (!leo_archivo_regular(archivo, kLimiteDefinicion, datos, error) || !leo_definicion_fr3(datos, d, &error)) {
        qCWarning(lcGeneral).noquote() << "Importación de plantilla" << archivo << ":" << error;
        muestro_mensaje_error(mensaje_definicion_no_valida());
        return {};
    }
    // The parsed form served only as a check; the caller gets the file's bytes unchanged, and no
    // template object is altered.
    return datos;
}

bool tecleo_clave_lista(QString& tecleado, QChar c)
{
    // Carriage return and line feed both count as Enter and are not added to the text.
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
        // The text is not cleared on a match, so pressing Enter again matches again while the
        // setting stays the same.
        if (tecleado == clave_lista_plantillas_configurada())
            return true;
        tecleado.clear();
        return false;
    }
    tecleado += c;
    return false;
}

}  // namespace dravolt
