/*
 * Turns the text typed for a printed field into stored parts and back, and checks the references
 * those parts carry. On the way in, partes_definicion cuts each line with separo_partes and asks
 * first for the user's own reference to a tag, then for the default one; texto_definicion goes the
 * other way. The text holds only codes and fixed wording, so the reference settings have to travel
 * beside it. Nothing is remembered between calls except the look-ups cached inside the function
 * that referencias_por_defecto returns.
 */
#include "printing/definicion_armado.h"

#include "database/nombres_sql.h"
#include "database/transaccion.h"

#include <map>
#include <memory>

namespace dravolt {

namespace {
// Compared with text already put through toUpper, so it must stay in capitals.
const QString kValorFijo = QStringLiteral("VALOR FIJO");
}

QStringList separo_partes(const QString& linea)
{
    QStringList partes;
    QString resto = linea;
    while (!resto.isEmpty()) {
        const qsizetype abre = resto.indexOf(QLatin1Char('['));
        const qsizetype cierra = resto.indexOf(QLatin1Char(']'));
        // Without both brackets the rest is one piece: "Peso [KG" stays whole and later becomes
        // fixed text.
        if (abre < 0 || cierra < 0) {
            partes << resto;
            break;
        }
        // With "[" in front, the first "]" lies behind it, so every pass shortens resto and the
        // loop ends. "Peso [KG] neto" gives "Peso ", "[KG]" and " neto".
        if (abre == 0) {
            partes << resto.left(cierra + 1);
            resto = resto.mid(cierra + 1);
        } else {
            // A "]" ahead of the "[" is ordinary text: "a]b[C]" gives "a]b" and "[C]".
            partes << resto.left(abre);
            resto = resto.mid(abre);
        }
    }
    return partes;
}

QStringList texto_definicion(const armado::TCampo& campo)
{
    QStringList lineas;
    QString linea;
    for (const auto& p : campo.valores) {
        const TValor_campo& v = *p;
        if (v.campo.toUpper() == kValorFijo)
            linea += v.valor_fijo;
        else
            linea += QLatin1Char('[') + v.campo + QLatin1Char(']');
        if (v.baja_linea) {
            lineas << linea;
            linea.clear();
        }
    }
    if (!linea.isEmpty())
        lineas << linea;
    return lineas;
}

int linea_demasiado_larga(const QStringList& lineas)
{
    int ultima = 0;
    // The scan runs to the end because a later hit replaces an earlier one: lengths 200, 10 and
    // 250 give 3.
    for (int i = 0; i < lineas.size(); ++i)
        if (lineas[i].size() >= LARGO_MAXIMO_LINEA_ARMADO)
            ultima = i + 1;
    return ultima;
}

TValores_campo partes_definicion(const QStringList& lineas,
                                 const std::function<std::optional<ReferenciaTag>(const QString& tag)>& referencia,
                                 const std::function<ReferenciaTag(const QString& tag)>& por_defecto)
{
    TValores_campo valores;
    for (const QString& linea : lineas) {
        const QStringList partes = separo_partes(linea);
        for (int j = 0; j < partes.size(); ++j) {
            const QString& parte = partes[j];
            TValor_campo& v = valores.add();
            if (!parte.contains(QLatin1Char('[')) || !parte.contains(QLatin1Char(']'))) {
                v.campo = kValorFijo;
                v.valor_fijo = parte;
            } else {
                // The trim comes before the brackets go, so blanks inside them stay part of the
                // code.
                QString tag = parte.trimmed();
                tag.remove(QLatin1Char('['));
                tag.remove(QLatin1Char(']'));
                v.campo = tag;
                const std::optional<ReferenciaTag> propia = referencia ? referencia(tag) : std::nullopt;
                // The default is asked for only when the user gave no reference; with neither
                // function the settings stay blank.
                const ReferenciaTag r = propia ? *propia : (por_defecto ? por_defecto(tag) : ReferenciaTag{});
                v.tabla_referencia = r.tablaRef;
                v.campo_referencia = r.campoRef;
                v.base_referencia = r.baseRef;
                v.tipo_formato = r.tipoformato;
                v.formato = r.formato;
                // A default supplies the table, column, base and format, but its fixed value is
                // not taken over.
                v.valor_fijo = propia ? r.valor : QString();
            }
            v.baja_linea = j == partes.size() - 1;
        }
    }
    return valores;
}

std::function<ReferenciaTag(const QString& tag)> referencias_por_defecto(TArmado_campos& reglas, const QString& nro_campo,
                                                                         int tipo)
{
    // Held by shared pointer so that copies of the returned function use one cache. The rules
    // object is captured by reference and must outlive them all.
    auto vistas = std::make_shared<std::map<QString, ReferenciaTag>>();
    return [&reglas, nro_campo, tipo, vistas](const QString& tag) {
        const auto it = vistas->find(tag);
        if (it != vistas->end())
            return it->second;
        ReferenciaTag r;
        r.tag = tag;
        reglas.CargoReferencias(tag, nro_campo, tipo, r.tablaRef, r.campoRef, r.baseRef, r.tipoformato, r.formato, r.valor);
        (*vistas)[tag] = r;
        return r;
    };
}

QString valido_referencia(ReferenciaTag& r, DBConn& principal, DBConn& referencia)
{
    // The normalised base is written back even when the reference is then refused; table and
    // column change only on success.
    r.baseRef = r.baseRef.trimmed().toUpper();
    if (!r.baseRef.isEmpty() && r.baseRef != QLatin1String("DNA") && r.baseRef != QLatin1String("MIC"))
        return QStringLiteral("Base de referencia no valida");
    const QString tabla = r.tablaRef.trimmed();
    const QString columna = r.campoRef.trimmed();
    if (tabla.isEmpty() && columna.isEmpty()) {
        r.tablaRef.clear();
        r.campoRef.clear();
        return {};
    }
    DBConn& db = r.baseRef == QLatin1String("DNA") ? referencia : principal;
    // The name is joined into the statement, so the identifier check must come first. The query
    // selects no rows: it only has to run for the table to count as present.
    if (!es_identificador_sql(tabla)
        || !intento(db, [&] { db.ejecuto(QStringLiteral("select * from ") + tabla + QStringLiteral(" where 1=0")); }))
        return QStringLiteral("Tabla de referencia no valida");
    if (!existe_columna_sql(db, tabla, columna))
        return QStringLiteral("Campo de referencia no valido");
    r.tablaRef = tabla;
    r.campoRef = columna;
    return {};
}

std::optional<ObjetoTamanoLetra> objeto_tamano_letra(const QString& documento, const QString& codigo)
{
    ObjetoTamanoLetra o;
    QString prefijo;
    if (documento == QLatin1String("CRT")) {
        o.plantilla = 2;
        prefijo = QStringLiteral("XMLCabezalCRTCAMPO");
    } else if (documento == QLatin1String("MIC")) {
        o.plantilla = 1;
        prefijo = QStringLiteral("XMLCabezalMICCAMPO");
    } else if (documento == QLatin1String("MIC LINEAS")) {
        o.plantilla = 1;
        prefijo = QStringLiteral("XMLMicCrtCAMPO");
    } else {
        return std::nullopt;
    }
    if (codigo.isEmpty())
        return std::nullopt;
    QString numero = codigo;
    int sufijo = 0;
    const QChar ultimo = numero.back();
    if (!ultimo.isDigit()) {
        numero.chop(1);
        // "4C" for a CRT ends in digit 3 and gives "XMLCabezalCRTCAMPO43", while "4" gives
        // "XMLCabezalCRTCAMPO40". A lower-case letter is cut off too but leaves 0.
        if (ultimo >= QLatin1Char('A') && ultimo <= QLatin1Char('I'))
            sufijo = ultimo.unicode() - u'A' + 1;
    }
    o.nombre = prefijo + numero + QString::number(sufijo);
    return o;
}

int doy_tipo_documento(const QString& texto)
{
    if (texto == QLatin1String("MIC"))
        return 1;
    if (texto == QLatin1String("CRT"))
        return 2;
    // Kind 3 here, although objeto_tamano_letra places these fields on template 1, the same as
    // "MIC".
    if (texto == QLatin1String("MIC LINEAS"))
        return 3;
    return 0;
}

QString mascara_separador_miles(const QString& eleccion)
{
    if (eleccion == QLatin1String("Punto"))
        return QStringLiteral("#.##0,00");
    if (eleccion == QLatin1String("Coma"))
        return QStringLiteral("#,##0.00");
    return {};
}

}  // namespace dravolt
