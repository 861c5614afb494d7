/*
 * Looks up customs error codes in DUA00047 and adds new ones, every lookup going through the one
 * query member, which is closed before and after each use. Name and blocking mark also reach the
 * manifest through a hook that lives as long as the object. Those two lookups let database errors
 * through, while the display flags fall back to a default.
 */
#include "customs/ob_errores_dna.h"

#include "base/bitacora.h"
#include "xml/funciones_xml.h"
#include "reference/utiles_referencia.h"
#include "mic/te_mic.h"

namespace dravolt {

std::unique_ptr<errores_dna> gl_errores_dna;

namespace {

const QString kNoDeterminado = QStringLiteral("Codigo de error no determinado");

}  // namespace

errores_dna::errores_dna(DBConn& db) : cons(db)
{
    // The lambdas hold this object's address, so the destructor has to empty the hook before the
    // object goes.
    auto& hook = catalogo_errores_mic();
    hook.doy_nombre = [this](int codigo) { return doy_nombre(codigo); };
    hook.doy_tranca = [this](int codigo) { return doy_tranca(codigo); };
}

errores_dna::~errores_dna()
{
    catalogo_errores_mic() = CatalogoErroresMic{};
}

// `columna` goes into the SQL unquoted, so pass only fixed column names. With no row `valor` stays
// as it was.
bool errores_dna::leo(int cod, const char* columna, Campo& valor)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select ") + QLatin1String(columna) + QStringLiteral(" from DUA00047 where codigo=")
                 + QString::number(cod));
    try {
        cons.Open();
        const bool hay = !cons.Eof();
        if (hay)
            valor = cons.Fields(0);
        cons.Close();
        return hay;
    } catch (...) {
        cons.Close();
        throw;
    }
}

QString errores_dna::doy_nombre(int cod)
{
    Campo v;
    return leo(cod, "nombre", v) ? v.AsString() : kNoDeterminado;
}

bool errores_dna::existe_error(int cod)
{
    Campo v;
    return leo(cod, "nombre", v);
}

QString errores_dna::doy_tranca(int cod)
{
    Campo v;
    return leo(cod, "tranca", v) ? v.AsString() : QStringLiteral("N");
}

bool errores_dna::muestro_error(int cod)
{
    bool muestro = true;
    leo_referencia(cons.Database(), QStringLiteral("DUA00047"), [&] {
        Campo v;
        if (leo(cod, "ocultar", v))
            muestro = v.IsNull() || v.AsLargeInt() != 1;
    });
    return muestro;
}

bool errores_dna::es_observacion(int cod)
{
    bool observacion = true;
    leo_referencia(cons.Database(), QStringLiteral("DUA00047"), [&] {
        Campo v;
        // A null obs_desp means no observation, yet a code without a row counts as one.
        if (leo(cod, "obs_desp", v))
            observacion = !v.IsNull() && v.AsLargeInt() != 0;
    });
    return observacion;
}

int errores_dna::doy_codigo(const QString& nom)
{
    cons.Close();
    cons.SQL.Clear();
    cons.SQL.Add(QStringLiteral("select codigo from DUA00047 where nombre=") + cons.StrQuoted(nom));
    try {
        cons.Open();
        const int codigo = cons.Eof() ? 0 : cons.Fields(0).AsInteger();
        cons.Close();
        return codigo;
    } catch (...) {
        cons.Close();
        throw;
    }
}

void errores_dna::alta_de_error(int cod_err, const QString& texto)
{
    // The text is cut before quoting; cutting afterwards could lose the closing quote.
    const QString sentencia = QStringLiteral("insert into DUA00047 (codigo,nombre) values (") + QString::number(cod_err)
                              + QLatin1Char(',') + cons.StrQuoted(corto_caracteres(texto, kNombre)) + QLatin1Char(')');
    // Nothing here looks for an existing code; aplico_respuesta_dna asks existe_error first.
    ejecuto_tolerante(cons.Database(), sentencia, QStringLiteral("el catálogo de errores de aduana"));
}

}  // namespace dravolt
