/*
 * Builds the SELECT texts for printing a CRT, a MIC and the CRTs that a MIC carries, and fills in
 * the key they are asked for. Nothing is run here: the functions return text, and the AS names in
 * it become the column names of the result. doy_consulta_impresion gives a query that still holds
 * the marker [CODIGO]; reemplazo_codigo writes the key in its place, while consulta_con_marcas
 * turns it into "?" for binding, or refuses. consulta_crts shares the CRT text but carries its "?"
 * from the start. Apart from these, fila_ruta_en_edicion lays out the route and transit countries
 * of a manifest in memory as a row.
 */
#include "printing/consultas_impresion.h"

#include "parties/te_camiones.h"
#include "mic/editor_mic.h"
#include "mic/te_mic.h"
#include "printing/armado_campos.h"

#include <QStringList>

namespace dravolt {

namespace {

// The sub-selects of one party of a CRT (a customer key column of C) with the given prefix.
QString parte(const QString& prefijo, const QString& columna, bool con_doc)
{
    // Each column is a sub-select of its own, so a CRT whose party is missing keeps its row with
    // NULLs, where a join would drop it. MAX keeps the sub-select to a single value. For CONS and
    // CONSIGNATARIO the first entry reads "(SELECT MAX(NOMBRE) FROM iclientes WHERE CODIGO =
    // C.CONSIGNATARIO) AS CONS_NOMBRE".
    QStringList r;
    const auto de_iclientes = [&](const char* origen, const char* alias) {
        r << QStringLiteral("(SELECT MAX(%1) FROM iclientes WHERE CODIGO = C.%2) AS %3_%4")
                 .arg(QLatin1String(origen), columna, prefijo, QLatin1String(alias));
    };
    de_iclientes("NOMBRE", "NOMBRE");
    de_iclientes("DIRECCION", "DIRECCION");
    de_iclientes("PAIS", "PAIS");
    if (con_doc)
        de_iclientes("NUMERODOCUMENTO", "DOC");
    // The city alone comes from TR600001, which is searched by the same customer key as iclientes.
    // The pieces are joined with no comma at the end, so the caller can add the whole result as
    // one entry of its own column list.
    r << QStringLiteral("(SELECT MAX(CIUNOM) FROM TR600001 WHERE CODIGO = C.%1) AS %2_CIUDAD").arg(columna, prefijo);
    return r.join(QStringLiteral(",\n"));
}

// The goods' origin country, empty when the CRT names none; and 1 when it names one, 0 otherwise
// (for a rule whose label prints only beside an origin).
const QString kOrigen = QStringLiteral("NULLIF(C.ORIGEN_MERCADERIA, 0) AS ORIGEN");
// A NULL origin makes the comparison unknown and falls to ELSE, so the column is 0 and not NULL.
const QString kConOrigen =
    QStringLiteral("CASE WHEN C.ORIGEN_MERCADERIA > 0 THEN 1 ELSE 0 END AS CON_ORIGEN");

// The CRT query for the CRTs whose key meets `clave` ("= [CODIGO]" for one), its rows in `orden`.
QString consulta_crt_de(const QString& clave, const QString& orden)
{
    // Each entry is one or more finished columns without a comma at its end, as the join below
    // puts the commas between them. The VAL_TOT sums use a plain "+", so one NULL amount makes the
    // whole total NULL.
    QStringList c;
    c << QStringLiteral("ICLI.NOMBRE AS REM_NOMBRE, ICLI.DIRECCION AS REM_DIRECCION, ICLI.PAIS AS REM_PAIS, "
                        "ICLI.NUMERODOCUMENTO AS REM_DOC, CLI.CIUNOM AS REM_CIUDAD")
      << QStringLiteral("EMP.NOMBRE AS PORT_NOMBRE, EMP.DIRECCION AS PORT_DIRECCION, EMP.CIUDAD AS PORT_CIUDAD, "
                        "EMP.PAIS AS PORT_PAIS, EMP.NRO_DOC AS PORT_ROL")
      << QStringLiteral("(SELECT MAX(NRO_DOC_EXT) FROM TR600010 WHERE CODIGO = C.EMPRESA) AS PORT_COD_EXT")
      << QStringLiteral("C.NUMERO AS NUMERO, C.FECHAEMISION AS FECHA, C.LUGAR_EMISION AS LUG_EMISION, "
                        "C.DESTINO AS LUG_DESTINO, C.LUGAR_CARGA AS LUG_CARGA, C.FECHACARGA AS FECHA_CARGA")
      << QStringLiteral("C.PAISORIGEN AS PAIS_EMISION, C.PAISDESTINO AS PAIS_DESTINO")
      << QStringLiteral("TOT.BRUTO AS BRUTO, TOT.NETO AS NETO, TOT.VALOR AS VALOR, TOT.VALOR AS DECL_VALOR, "
                        "TOT.MONEDA AS MONEDA, TOT.VOLUMEN AS VOLUMEN_TOTAL")
      << parte(QStringLiteral("CONS"), QStringLiteral("CONSIGNATARIO"), true)
      << parte(QStringLiteral("NOT"), QStringLiteral("NOTIFICAR"), true)
      << parte(QStringLiteral("DEST"), QStringLiteral("DESTINATARIO"), true)
      << QStringLiteral("C.FLETE_EXTERNO AS FLETE_EXT, C.REEMBOLSO AS REEMBOLSO, C.FACTURA AS FACT_COM, "
                        "'U$S' AS FLETE_MONEDA_SIGNO")
      << QStringLiteral("C.CONDICION AS DECL_CONDICION, C.CONDICION AS CONDICION, C.PAGORIGENLIM AS PAGORIGENLIM, "
                        "C.PAGDESTINOLIM AS PAGDESTINOLIM")
      << QStringLiteral("LIN.BULTOS AS CANTIDAD, LIN.TIPOBULTO AS TIPOBULTO_DESC, LIN.DESCRIPCION AS DESCRIPCION, "
                        "LIN.VOLUMEN AS VOLUMEN, LIN.LINEA AS DESCRIPCIONLARGA")
      // a CRT that names no origin country keeps 0 (or nothing): no origin, not a country "0"
      << kOrigen + QStringLiteral(", ") + kConOrigen
      << QStringLiteral("C.ADUANA_ORIGEN AS FRONTERA_ORIGEN, C.ADUANA_ORIGEN AS FRONTERA, "
                        "C.ADUANA_DESTINO AS FRONTERA_DESTINO, C.LUGAR_FLETE AS LUG_PAGAR_FLETE")
      << QStringLiteral("C.VAL_NAC_OR AS VAL_NAC_OR, C.VAL_NAC_DEST AS VAL_NAC_DEST, C.VAL_CRU_OR AS VAL_CRU_OR, "
                        "C.VAL_CRU_DEST AS VAL_CRU_DEST, C.VAL_INT_OR AS VAL_INT_OR, C.VAL_INT_DEST AS VAL_INT_DEST")
      << QStringLiteral("C.MONTO_FLETE AS FLETE, C.MONTO_SEGURO AS SEGURO")
      << QStringLiteral("C.VAL_NAC_OR + C.VAL_CRU_OR + C.VAL_INT_OR AS VAL_TOT_OR")
      << QStringLiteral("C.VAL_NAC_DEST + C.VAL_CRU_DEST + C.VAL_INT_DEST AS VAL_TOT_DEST")
      << QStringLiteral("C.CODIGO AS CODIGOC");
    // `clave` is pasted twice, first in the totals sub-select and then in the outer WHERE, so a
    // key bound through "?" must be given once for each place. The lines' NUMERO holds the CRT's
    // CODIGO, not its printed number. The result has a row per goods line, with the heading and
    // totals repeated on each; a CRT without lines, or whose sender or carrier is not found, gives
    // no row because these are inner joins.
    return QStringLiteral("SELECT ") + c.join(QStringLiteral(",\n"))
           + QStringLiteral("\nFROM TR600004 C, TR600001 CLI,iclientes ICLI, TR600110 EMP,  TR600003 LIN,\n"
                            // the CRT's totals, summed once over all its lines; a net weight
                            // of 0 is one the line does not give (its editor stores an empty
                            // one as 0), so lines that give none sum to nothing, not to 0
                            "(SELECT NUMERO AS NUMERO_TOT, SUM(PESOBRUTO) AS BRUTO, SUM(NULLIF(PESONETO, 0)) AS NETO, "
                            "SUM(VALOR) AS VALOR, MAX(MONEDA) AS MONEDA, SUM(VOLUMEN) AS VOLUMEN FROM TR600003 WHERE NUMERO ")
           + clave
           + QStringLiteral(" GROUP BY NUMERO) TOT\n"
                            "WHERE C.REMITENTE = CLI.CODIGO AND C.EMPRESA = EMP.CODIGO\n"
                            "AND C.CODIGO ")
           + clave
           + QStringLiteral(" AND C.CODIGO = LIN.NUMERO\n"
                            "AND ICLI.CODIGO = CLI.CODIGO AND TOT.NUMERO_TOT = C.CODIGO\n"
                            "ORDER BY ")
           + orden;
}

QString consulta_crt()
{
    return consulta_crt_de(QStringLiteral("= [CODIGO]"), QStringLiteral("LIN.LINEA"));
}

// Used by both MIC queries, so each must name TR600110 as EMP and TR600010 as ADEMP in its FROM.
// consulta_mic_crt groups its rows, and a column added here must be added to its GROUP BY too.
// PORT_ROL is the foreign document number here, while the CRT query takes it from EMP.NRO_DOC.
const QString kColumnasEmpresa = QStringLiteral(
    "EMP.NOMBRE AS PORT_NOMBRE, EMP.DIRECCION AS PORT_DIRECCION, EMP.CIUDAD AS PORT_CIUDAD, EMP.PAIS AS PORT_PAIS,\n"
    "ADEMP.NRO_DOC_EXT AS PORT_ROL, ADEMP.NRO_PERMISO AS PORT_PERMISO, ADEMP.NRO_SEGURO AS PORT_SEGURO, "
    "ADEMP.VENCIMIENTO_SEGURO AS PORT_SEG_VENCIMIENTO");

// The carrier, its TR600010 row, the truck, the truck's owner and the first driver are inner
// joins: if one is not found, the manifest gives no row. The semi-trailer, the second driver and
// the entry city are looked up by sub-selects, so they may be absent and come out NULL. The owner
// is reached through the truck, not through the manifest.
QString consulta_mic()
{
    QStringList c;
    c << QStringLiteral("M.NUMERO AS NUMERO, M.FECHA_EMISION AS FECHA, M.FECHA_CRUCE AS FECHA_CRUCE")
      << QStringLiteral("M.ADUANA_PARTIDA + M.ADUANA_INGRESO AS ADU_PARTIDA, "
                        "M.ADUANA_PARTIDA + M.ADUANA_INGRESO AS PAIS_PARTIDA_CALCULADO")
      << QStringLiteral("M.PAIS_DESTINO AS PAIS_DESTINO, M.ADUANA_DESTINO AS ADU_DESTINO, M.CIUDAD_DESTINO AS LUG_DESTINO, "
                        "M.LUGAR_OP_DESTINO AS LUG_OP_DESTINO")
      << QStringLiteral("M.PAIS_ORIGEN AS PAIS_PARTIDA, M.PAIS_ORIGEN AS PAIS_ORIGEN")
      << QStringLiteral("M.TRANSITO AS TRANSITO, M.CIUDAD_PARTIDA AS CIUDAD_PARTIDA, M.RUTA1 AS RUTA1, M.RUTA2 AS RUTA2, "
                        "M.RUTA3 AS RUTA3")
      << QStringLiteral("(SELECT MAX(NOMBRE) FROM TR600098 WHERE CODIGO = M.CIUDAD_ENTRADA) AS CIUDAD_ENTRADA")
      << kColumnasEmpresa
      << QStringLiteral("PROP.NOMBRE AS PROP_NOMBRE, PROP.DIRECCION AS PROP_DIRECCION, PROP.PAIS AS PROP_PAIS, "
                        "PROP.ROL AS PROP_ROL")
      // the owner's tax number: a Uruguayan owner's RUT (the number of its company document),
      // the foreign document number of any other owner, or of a Uruguayan one without that number
      << QStringLiteral("CASE WHEN PROP.PAIS = 858 AND COALESCE(TRIM(PROP.NRO_DOC), '') <> '' THEN PROP.NRO_DOC "
                        "ELSE PROP.ROL END AS PROP_CONTRIBUYENTE")
      << QStringLiteral("C.MATRICULA AS CAM_MATRICULA, C.MARCA AS CAM_MARCA, C.ARRASTRE AS CAM_ARRASTRE, "
                        "C.CHASSIS AS CAM_CHASSIS, NULLIF(C.ANO, 0) AS CAM_ANO, C.NRO_SEGURO AS CAM_NRO_SEGURO, "
                        "C.VENCIMIENTO_SEGURO AS CAM_VEN_SEGURO")
      // the manifest's box asks for tonnes: read as the customs message reads the stored value;
      // a truck stored without its year or capacity gives no value, so the paper prints none
      << arrastre_en_toneladas_sql(QStringLiteral("NULLIF(C.ARRASTRE, 0)")) + QStringLiteral(" AS CAM_ARRASTRE_T")
      << QStringLiteral("(SELECT MAX(TIPO) FROM TR600011 WHERE CODIGO = M.SEMI) AS TIPO_SEMI")
      << QStringLiteral("(SELECT MAX(MATRICULA) FROM TR600011 WHERE CODIGO = M.SEMI) AS CAM_ACOPLADO")
      << QStringLiteral("CH.NOMBRE AS CHO_NOM, CH.NRO_DOC AS CHO_DOC")
      << QStringLiteral("(SELECT MAX(NOMBRE) FROM TR600028 WHERE CODIGO = M.SEGUNDOCHOFER) AS CHO_NOM2")
      << QStringLiteral("(SELECT MAX(NRO_DOC) FROM TR600028 WHERE CODIGO = M.SEGUNDOCHOFER) AS CHO_DOC2");
    return QStringLiteral("SELECT ") + c.join(QStringLiteral(",\n"))
           + QStringLiteral("\nFROM TR600007 M, TR600110 EMP, TR600005 C, TR600006 PROP, TR600028 CH, TR600010 ADEMP\n"
                            "WHERE M.CODIGO=[CODIGO] AND M.EMPRESA = EMP.CODIGO AND C.CODIGO = M.CAMION AND "
                            "PROP.CODIGO = C.PROPIETARIO\n"
                            "AND M.CHOFER = CH.CODIGO AND EMP.CODIGO = ADEMP.CODIGO");
}

// Gives a row per CRT of the manifest and currency, adding up the amounts that TR600009 assigns to
// this manifest; the CRT's own line serves only to tell the currency. A CRT with two lines in one
// currency and a third in another gives two rows, the first with the sum of two lines. Links with
// OPERACION 'B' are left out, and so are those where it is NULL, since NULL <> 'B' is not true.
QString consulta_mic_crt()
{
    QStringList c;
    c << QStringLiteral("C.CODIGO AS CODIGOC, C.NUMERO AS NUM_CONOC, O.ORDEN AS ORDENMIC")
      << QStringLiteral("C.ADUANA_DESTINO AS ADU_DESTINO, ") + kOrigen + QStringLiteral(", ") + kConOrigen
             + QStringLiteral(", C.FACTURA AS FACT_COM")
      << QStringLiteral("ICL.NOMBRE AS REM_NOMBRE, ICL.DIRECCION AS REM_DIRECCION, ICL.PAIS AS REM_PAIS, "
                        "CL.CIUNOM AS REM_CIUDAD")
      << parte(QStringLiteral("DEST"), QStringLiteral("DESTINATARIO"), true)
      << parte(QStringLiteral("CONS"), QStringLiteral("CONSIGNATARIO"), false)
      << QStringLiteral("CH.NOMBRE AS CHO_NOM, CH.NRO_DOC AS CHO_DOC")
      << QStringLiteral("M.RUTA1 AS RUTA1, M.RUTA2 AS RUTA2, M.RUTA3 AS RUTA3, M.FECHA_EMISION AS FECHA, "
                        "M.FECHA_CRUCE AS FECHA_CRUCE, M.LUGAR_OP_DESTINO AS LUG_OP_DESTINO, "
                        "M.ADUANA_DESTINO AS ADU_DESTINO_MIC, M.NUMERO AS NUMERO, M.PAIS_DESTINO AS PAIS_DESTINO")
      << kColumnasEmpresa
      << QStringLiteral("LC.MONEDA AS SIGNO_MONEDA, LC.MONEDA AS COD_MONEDA, LC.MONEDA AS COD_DGI_MONEDA")
      << QStringLiteral("SUM(A.VALOR) AS FOB, SUM(A.MONTO_FLETE) AS FLETE, SUM(A.MONTO_SEGURO) AS SEGURO, "
                        "SUM(A.BULTOS) AS CANT_BULTO, SUM(A.PESOBRUTO) AS PESO_BRUTO");
    // Every column selected outside a SUM has to appear in the GROUP BY, or PostgreSQL refuses the
    // query. DESTINATARIO and CONSIGNATARIO are there for the sub-selects of parte, which refer to
    // them, and ORIGEN_MERCADERIA for the two origin columns.
    return QStringLiteral("SELECT ") + c.join(QStringLiteral(",\n"))
           + QStringLiteral(
               "\nFROM TR600004 C, TR600001 CL, iclientes ICL, TR600028 CH, TR600003 LC, TR600009 A,\n"
               "TR600007 M,  TR600008 O, TR600110 EMP, TR600010 ADEMP\n"
               "WHERE C.CODIGO = A.COD_CRT \n"
               "AND ICL.CODIGO = CL.CODIGO\n"
               "AND CL.CODIGO = C.REMITENTE \n"
               "AND A.COD_CRT=LC.NUMERO\n"
               "AND A.LINEA=LC.LINEA  AND A.CODIGO=[CODIGO] AND A.CODIGO=M.CODIGO AND M.CHOFER = CH.CODIGO\n"
               "AND A.CODIGO = O.CODIGO AND O.COD_CRT=C.CODIGO\n"
               "AND O.OPERACION <> 'B' AND M.EMPRESA = EMP.CODIGO AND EMP.CODIGO = ADEMP.CODIGO\n"
               "GROUP BY C.CODIGO, C.NUMERO, O.ORDEN, C.ADUANA_DESTINO, C.ORIGEN_MERCADERIA, C.DESTINATARIO, "
               "C.CONSIGNATARIO,\n"
               "ICL.NOMBRE, ICL.DIRECCION, ICL.PAIS, CL.CIUNOM,\n"
               "CH.NOMBRE, CH.NRO_DOC, C.FACTURA,\n"
               "M.RUTA1, M.RUTA2, M.RUTA3, M.FECHA_EMISION, M.FECHA_CRUCE, M.LUGAR_OP_DESTINO, M.ADUANA_DESTINO, "
               "M.NUMERO, M.PAIS_DESTINO,\n"
               "ADEMP.NRO_DOC_EXT, ADEMP.NRO_PERMISO, ADEMP.NRO_SEGURO, ADEMP.VENCIMIENTO_SEGURO,\n"
               "EMP.NOMBRE, EMP.DIRECCION, EMP.CIUDAD, EMP.PAIS, LC.MONEDA\n"
               "ORDER BY O.ORDEN, LC.MONEDA");
}

}  // namespace

// Types 3 and 4 share one text. An unknown type gives an empty string rather than an error, so the
// caller has to test for it.
QString doy_consulta_impresion(int tipo)
{
    switch (tipo) {
    case 1:
        return consulta_mic();
    case 2:
        return consulta_crt();
    case 3:
    case 4:
        return consulta_mic_crt();
    default:
        return QString();
    }
}

// `claves` is how many keys there are, not a key. The list of marks appears twice in the text, so
// the whole set of keys is bound twice in the same order: two keys take four values, k1, k2, k1,
// k2.
QString consulta_crts(int claves)
{
    // Three keys give "in (?,?,?)". The count must be at least 1, because PostgreSQL does not
    // accept the "in ()" that 0 would give.
    const QString marcas = QStringLiteral("in (") + QStringList(claves, QStringLiteral("?")).join(QLatin1Char(','))
                           + QLatin1Char(')');
    // Sorting by CRT first keeps the lines of each one together, and CODIGOC tells where the next
    // begins.
    return consulta_crt_de(marcas, QStringLiteral("C.CODIGO, LIN.LINEA"));
}

// Replaces every marker wherever it stands, inside a quoted literal too, which consulta_con_marcas
// refuses to do. As the key is an int, only digits and a possible minus sign can enter the text.
QString reemplazo_codigo(const QString& consulta, int codigo)
{
    QString r = consulta;
    r.replace(QLatin1String("[CODIGO]"), QString::number(codigo));
    return r;
}

// Copies the text in one pass, swapping each marker for "?" and counting them in `marcas`, which
// must not be null. "WHERE M.CODIGO=[CODIGO]" becomes "WHERE M.CODIGO=?" with a count of 1; the
// single CRT query gives 2. A null string means that the text cannot be bound without risk of
// changing its meaning, and the count is then not to be used. A text without markers comes back
// unchanged with 0.
QString consulta_con_marcas(const QString& consulta, int* marcas)
{
    static const QLatin1String kMarca("[CODIGO]");
    const QStringView t(consulta);
    QString r;
    r.reserve(consulta.size());
    *marcas = 0;
    QChar cierre;   // the end of the literal, quoted name or bracketed name being read
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (!cierre.isNull()) {
            // A doubled quote needs no case of its own: in 'it''s' the second quote closes the
            // literal and the third opens it again at once. A marker inside quotes is refused
            // because a "?" there would be plain text and not a parameter.
            if (c == cierre)
                cierre = QChar();
            else if (t.mid(i).startsWith(kMarca))
                return QString();
            r += c;
            continue;
        }
        // Tested before the bracketed names further down, which would otherwise take [CODIGO] for
        // one of them.
        if (c == u'[' && t.mid(i).startsWith(kMarca)) {
            // Only a compared value: elsewhere ("ORDER BY [CODIGO]", "- [CODIGO]") a bound
            // number and a written one may mean different things.
            qsizetype j = r.size() - 1;
            while (j >= 0 && r[j].isSpace())
                --j;
            // This turns away "IN ([CODIGO])" and "BETWEEN [CODIGO]", as well as a marker with
            // nothing before it.
            if (j < 0 || !(r[j] == u'=' || r[j] == u'<' || r[j] == u'>'))
                return QString();
            // Walks back over the whole operator, not just its last character: "<>", "<=" and "!="
            // pass, but "->" ends in ">" and is refused at its "-".
            for (; j >= 0 && QStringView(u"<>=!-~|&#@^%*/+").contains(r[j]); --j)
                if (!(r[j] == u'=' || r[j] == u'<' || r[j] == u'>' || r[j] == u'!'))
                    return QString();
            // Only a marker that stands alone: "= [CODIGO]1" with key 5 means 51 written in, and a
            // bound key followed by the 1 would mean something else (or, on SQLite, "?1").
            const qsizetype despues = i + kMarca.size();
            if (despues < t.size() && !(t[despues].isSpace() || QStringView(u"),;").contains(t[despues])))
                return QString();
            r += u'?';
            ++*marcas;
            // Moves to the marker's last character, and the loop's own ++i then steps past it:
            // from 10 to 17, then 18.
            i += kMarca.size() - 1;
            continue;
        }
        // Outside quotes, "?", ":", "@" and "$" can begin a parameter, and "$" can also open a
        // PostgreSQL dollar-quoted literal, so they could upset the count or hide text from this
        // scan. Comments are refused as well, since a quote or a marker within one would be read
        // here as code.
        if (c == u'\'' || c == u'"' || c == u'`')
            cierre = c;
        else if (c == u'[')
            cierre = u']';
        else if (c == u'?' || c == u':' || c == u'@' || c == u'$')
            return QString();
        else if (i + 1 < t.size() && ((c == u'-' && t[i + 1] == u'-') || (c == u'/' && t[i + 1] == u'*')))
            return QString();
        r += c;
    }
    // A literal or name left open means the scan cannot tell which parts were code.
    if (!cierre.isNull())
        return QString();
    return r;
}

// Uses the column names RUTA1 to RUTA3 that the MIC queries select, so the route being edited can
// stand where the stored one would.
armado::FilaEnEdicion fila_ruta_en_edicion(const mic& manifiesto, const QString& ruta)
{
    armado::FilaEnEdicion fila;
    // A text longer than the three pieces hold (the save refuses it) is measured whole.
    const QStringList partes = parto_ruta(ruta).value_or(QStringList{ruta});
    // All three columns are set each time: value(i) gives an empty text for a missing piece. A
    // route too long to split goes whole into RUTA1 and leaves the other two empty.
    for (int i = 0; i < 3; ++i)
        fila.pongo_columna(QStringLiteral("RUTA%1").arg(i + 1), partes.value(i));
    QStringList paises;
    for (int i = 0; i < manifiesto.Paises_Paso.Count(); ++i)
        paises << QString::number(manifiesto.Paises_Paso.get_item(i)->pais);
    // The country codes go in as text, in the manifest's order; with no transit countries the list
    // is still set, but empty.
    fila.pongo_lista(QStringLiteral("TR600016"), QStringLiteral("pais"), paises);
    return fila;
}

}  // namespace dravolt
