/*
 * Builds the manifest object on a database connection and brings its tables up to the present
 * schema. The public constructor delegates to the one that binds four queries to the same
 * connection and empties the fields, then runs verifico_tablas, which probes the header table,
 * makes what is missing in one transaction and finally widens the itinerary columns. The small
 * statement helpers at the end share the query cons, and ejecuto can gather statements instead of
 * running them. Beside the class stand the texts for stored codes, the hook objects that printing
 * and customs messaging fill in, and the functions that drop and remake the unique number index.
 */
#include "mic/te_mic.h"

#include "base/bitacora.h"
#include "base/fechas.h"
#include "base/funciones.h"
#include "base/mensajes.h"
#include "base/reloj.h"
#include "database/esquema.h"
#include "database/transaccion.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/utiles_referencia.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_semis.h"
#include "crt/te_crt.h"
#include "mic/numero_unico_mic.h"
#include "mic/te_mic_interno.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>

namespace dravolt {

using namespace mic_interno;

// Empty until some code assigns a manifest, so it must be tested or known to be set before it is
// dereferenced.
std::unique_ptr<mic> gl_mic;


// Any override but "X" wins, even an empty one: operacion "M" with override "X" stores "M", while
// "M" with an empty override stores an empty code, which means nothing pending.
QString operacion_a_guardar(const QString& operacion, const QString& operacion_dna)
{
    return operacion_dna == QLatin1String("X") ? operacion : operacion_dna;
}

// State 5, which a manifest can also hold, has no text here and gives an empty string, as any
// unknown value does.
QString doy_texto_estado_mic(int estado)
{
    switch (estado) {
    case 0: return QStringLiteral("Preparado");
    case 1: return QStringLiteral("Aceptado");
    case 2: return QStringLiteral("Enviado a DNA");
    case 3: return QStringLiteral("Con Errores");
    case 4: return QStringLiteral("Encolado DNA");
    default: return QString();
    }
}

QString doy_tipo_mic(int codigo)
{
    switch (codigo) {
    case 0: return QStringLiteral("INGRESO");
    case 1: return QStringLiteral("EGRESO");
    case 2: return QStringLiteral("INTERNACIONAL");
    default: return QString();
    }
}

// An unknown kind comes back unchanged, so a row with an unexpected code still shows something;
// the match is exact, and "m" stays "m".
QString doy_texto_tipo_error_mic(const QString& tipo)
{
    if (tipo == QLatin1String("M"))
        return QStringLiteral("Manifiesto");
    if (tipo == QLatin1String("C"))
        return QStringLiteral("Conocimiento");
    if (tipo == QLatin1String("L"))
        return QStringLiteral("Linea");
    if (tipo == QLatin1String("S"))
        return QStringLiteral("Pais de Paso");
    if (tipo == QLatin1String("I"))
        return QStringLiteral("Imagen de CRT");
    return tipo;
}

// The static is built on the first call, so functions can be installed from any point of the
// start-up. Installers must assign through the returned reference, since a copy would not be seen
// by other callers.
ImpresionMic& impresion_mic()
{
    static ImpresionMic i;
    return i;
}

CatalogoErroresMic& catalogo_errores_mic()
{
    static CatalogoErroresMic c;
    return c;
}


// ---- mic: construction and schema ---------------------------------------------------------

mic::mic(DBConn& db) : mic(db, SinTablas{})
{
    // The delegated constructor has already finished here, so the queries are ready for use; and
    // if this raises, the language runs the destructor for the object.
    verifico_tablas();
}

mic::mic(DBConn& db, SinTablas)
    : OEA(db), m_db(&db), cons(db), cons_envio(db), cons_err(db), cons_cuenta(db)
{
    // Every result is read whole, so one connection can walk a list while the rows it names
    // are loaded or counted.
    cons.LeoCompleto = true;
    cons_envio.LeoCompleto = true;
    cons_err.LeoCompleto = true;
    cons_cuenta.LeoCompleto = true;
    // Gives a fresh object the same state as one emptied for a new manifest, key 0 included.
    inicializo();
}

// m_crt is a plain borrowed pointer, so the CRT object outlives this one and is released by its
// owner.
mic::~mic() = default;

crt& mic::crt_de_trabajo() const
{
    return mic_interno::crt_dado(m_crt);
}

// The manifest's own key goes along as the last argument, so that its own allocation of the line
// is not taken for another manifest's.
void mic::cambio_mercaderia_linea(int cod_crt, int linea, const std::optional<QString>& cod_bulto,
                                  const std::optional<int>& cod_moneda)
{
    crt_de_trabajo().cambio_mercaderia_linea(cod_crt, linea, cod_bulto, cod_moneda, codigoID);
}

void mic::verifico_tablas()
{
    // Key 0 marks a manifest not yet stored, so the probe should find no row; what counts is
    // whether the statement runs, not what it returns.
    const QString prueba = QStringLiteral("select codigo from TR600007\nwhere codigo=0");
    try {
        lectura_protegida(*m_db, [&] { m_db->ejecuto(prueba); });
    } catch (const ErrorBase& err) {
        // A new database simply lacks the table; any other failure of the probe is reported
        // before what is missing is made.
        const auto* bd = dynamic_cast<const ErrorBD*>(&err);
        // An error that is not an ErrorBD leaves bd null and is reported as well. Neither case
        // stops the method: the creation below is still tried.
        if (!(bd && tabla_inexistente(*bd)))
            muestro_error_sistema(QStringLiteral("te_mic"), QStringLiteral("Error al comprobar si existe tabla MIC"),
                                  &err, prueba);
    }

    // Every table, index and column in one transaction, so that a start stopped half-way leaves
    // nothing half made; what an older start left out is made now. The ballast flag is deduced
    // from the stored manifests once, together with the addition of its column.
    QStringList sentencias = sentencias_tablas();
    // Must be read before aseguro_tablas runs: afterwards the column exists, and the stored
    // manifests would never get their deduced flag.
    const bool sin_lastre = !existe_campo_lastre();
    sentencias << QStringLiteral("alter table TR600007 add lastre integer")
               << QStringLiteral("alter table TR600007 add oficializacion varchar(14)")
               << QStringLiteral("alter table TR600007 add oficializaweb integer");
    // The order matters: first every manifest becomes ballast, then those with CRT rows are set
    // back. With manifests 10 and 11 and a CRT row only for 11, manifest 10 ends with 1 and 11
    // with 0. Repeating this at a later start would overwrite flags saved since.
    if (sin_lastre)
        sentencias << QStringLiteral("update TR600007 set lastre=1\nwhere 1=1")
                   << QStringLiteral("update TR600007 set lastre=0 where codigo in (\n"
                                     "select m.codigo from TR600007 m, TR600008 a\n"
                                     "where a.codigo=m.codigo)");
    esquema::aseguro_tablas(*m_db, sentencias);

    // The create statement makes these columns 100 wide while kRuta is 240, so a new database
    // needs the widening too; it comes last because the table must exist.
    for (const char* columna : {"ruta1", "ruta2", "ruta3"})
        amplio_columna(QStringLiteral("TR600007"), QLatin1String(columna), kRuta, cons);
}

// The condition leaves manifests with an empty number out of the index, so one company can hold
// several of them; a null number fails the comparison and is left out too.
QString sentencia_numero_unico_mic()
{
    return QStringLiteral("create unique index TR600007X02 on TR600007 (numero,empresa) where numero <> ''");
}

// Does nothing when the index is absent, so it can be called twice. The catalogue is forgotten
// only after the drop, so that a later existence check does not rely on what was known before it.
void quito_numero_unico_mic(DBConn& db)
{
    if (!esquema::existe_nombre(db, QStringLiteral("TR600007X02")))
        return;
    db.ejecuto(QStringLiteral("drop index TR600007X02"));
    esquema::olvido_catalogo(db);
}

// Uses the same statement as the start-up, so the index put back has the same columns and
// condition.
void repongo_numero_unico_mic(DBConn& db)
{
    esquema::aseguro_tablas(db, {sentencia_numero_unico_mic()});
}

// Each table comes before its indexes, as the statements are run in list order. The placeholder %1
// takes the engine's type for doubles at every place it appears, and %2 then takes kTipoBulto,
// giving varchar(5) for tipobulto.
QStringList mic::sentencias_tablas() const
{
    const QString d = cons.DoubleDef();
    return {
        QStringLiteral(
            "create table TR600007 (codigo integer, numero varchar(50), tipo integer, tipo_transp integer, "
            "estado integer, empresa integer, numero_dna varchar(50), deposito varchar(4), fecha_manif varchar(8), "
            "fecha_cruce varchar(8), fecha_llegada varchar(8), fecha_emision varchar(8), dias integer, "
            "tipo_reg varchar(1), observaciones varchar(240), camion integer, semi integer, numerado integer, "
            "transito integer, ciudad_partida integer, ciudad_destino integer, ciudad_salida integer, "
            "ciudad_entrada integer, aduana_ingreso integer, aduana_partida integer, aduana_entrada integer, "
            "aduana_destino integer, pais_origen integer, pais_destino integer, lugar_op_entrada integer, "
            "lugar_op_destino integer, mic_aut integer, lastre_aut integer, ruta1 varchar(100), ruta2 varchar(100), "
            "ruta3 varchar(100), chofer integer, segundoChofer integer, cantidadPasajeros integer, modificado integer)"),
        QStringLiteral("create unique index TR600007PX on TR600007 (codigo)"),
        QStringLiteral("create index TR600007X01 on TR600007 (numero,empresa)"),
        // One number per company: made only while no number is repeated (numeros_repetidos).
        sentencia_numero_unico_mic(),
        QStringLiteral("create table TR600008 (codigo integer, orden integer, cod_crt integer, numero_dna integer, "
                       "operacion varchar(1), imagen integer, sec_imagen integer, imagen_num integer, "
                       "sec_imagen_num integer, despachante integer, linea integer, valor %1, pesobruto %1)")
            .arg(d),
        QStringLiteral("create index TR600008PX on TR600008 (CODIGO,orden)"),
        QStringLiteral("create index TR600008X01 on TR600008 (codigo,cod_crt)"),
        QStringLiteral("create table TR600009 (codigo integer, orden integer, cod_crt integer, linea integer, "
                       "numerado integer, operacion varchar(1), valor %1, bultos %1, monto_flete %1, "
                       "monto_seguro %1, pesobruto %1, tipobulto varchar(%2))")
            .arg(d)
            .arg(kTipoBulto),
        QStringLiteral("create index TR600009PX on TR600009 (CODIGO,orden,cod_crt)"),
        QStringLiteral("create index TR600009X01 on TR600009 (codigo,cod_crt,linea)"),
        // What the manifests allocate of a CRT's lines is read by the CRT (every balance check).
        QStringLiteral("create index TR600009X02 on TR600009 (cod_crt,linea)"),
        QStringLiteral("create table TR600013 (codigo integer, orden integer, precinto varchar(25))"),
        QStringLiteral("create index TR600013X01 on TR600013 (codigo)"),
        QStringLiteral("create table TR600012 (codigo integer, orden integer, tipo varchar(1), texto varchar(100), "
                       "error integer)"),
        QStringLiteral("create index TR600012X01 on TR600012 (codigo)"),
        QStringLiteral("create table TR600016 (codigo integer, orden integer, pais integer, ciudad_entrada integer, "
                       "aduana_entrada integer, lugar_entrada integer, ciudad_salida integer, "
                       "aduana_salida integer, lugar_salida integer, operacion varchar(1), numerado integer)"),
        QStringLiteral("create index TR600016PX on TR600016 (codigo,orden)"),
        QStringLiteral("create table TR600128 (mic integer, crt integer, orden integer, "
                       "imagen integer, secuencial integer, operacion varchar(1))"),
        QStringLiteral("create unique index TR600128PX on TR600128 (mic,crt,orden)"),
    };
}

bool mic::existe_campo_lastre()
{
    return existe_columna(*m_db, QStringLiteral("TR600007"), QStringLiteral("lastre"));
}

// ---- small statements -----------------------------------------------------------------------

void mic::ejecuto(const QStringList& lineas)
{
    // While gathering, the statement has not run when this returns: its errors appear only when
    // the gathered text is sent, and a read made meanwhile does not see its effect.
    if (m_juntas) {
        *m_juntas << lineas.join(QLatin1Char('\n'));
        return;
    }
    ejecuto_sql(cons, lineas);
}

// Runs on cons, so it must not be called while a result on cons is being walked; cons_cuenta
// exists for counts made at that moment. The same holds for the two helpers below.
int mic::primer_entero(const QStringList& lineas)
{
    return primer_campo(cons, lineas).AsInteger();
}

QString mic::primer_texto(const QStringList& lineas)
{
    return primer_campo(cons, lineas).AsString();
}

bool mic::hay_filas(const QStringList& lineas)
{
    return hay_fila(cons, lineas);
}

}  // namespace dravolt
