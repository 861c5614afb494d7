// The conversions of the field assembly rules window (definition text <-> parts), the object
// name of "Tamaño de letra", the check of queries the print-query page runs, the column names of
// a query and the background picture of a report definition.

#include "printing/controlador_impresion.h"
#include "printing/consulta_lectura.h"
#include "printing/definicion_armado.h"

#include "support/qt_gtest.h"

#include <gtest/gtest.h>

namespace dravolt::pruebas {
namespace {

// The pieces come back in reading order and, joined, give the line again: no character is dropped,
// not even a stray bracket. An empty line has no pieces at all, rather than one empty piece.
TEST(SeparoPartes, CortaLineasEnEtiquetasYTextos)
{
    const struct {
        QString linea;
        QStringList partes;
    } casos[] = {
        {QStringLiteral("NUMERO [NUM_MIC] FIN"), {QStringLiteral("NUMERO "), QStringLiteral("[NUM_MIC]"), QStringLiteral(" FIN")}},
        {QStringLiteral("[A][B]"), {QStringLiteral("[A]"), QStringLiteral("[B]")}},
        {QStringLiteral("[A]"), {QStringLiteral("[A]")}},
        {QStringLiteral("solo texto"), {QStringLiteral("solo texto")}},
        {QString(), {}},
        // Unbalanced: a rest without "]" (or without "[") is one part.
        {QStringLiteral("x [A"), {QStringLiteral("x [A")}},
        {QStringLiteral("x ]A"), {QStringLiteral("x ]A")}},
        {QStringLiteral("[A] y [B"), {QStringLiteral("[A]"), QStringLiteral(" y [B")}},
        // Nested: the tag ends at the first "]".
        {QStringLiteral("[A[B]]"), {QStringLiteral("[A[B]"), QStringLiteral("]")}},
        // "]" before "[": the text up to "[" is a part.
        {QStringLiteral("a]b[C]"), {QStringLiteral("a]b"), QStringLiteral("[C]")}},
        {QStringLiteral("Ñandú 😀 [TAG]"), {QStringLiteral("Ñandú 😀 "), QStringLiteral("[TAG]")}},
    };
    // The line itself is printed on a mismatch, because the cases have no name.
    for (const auto& c : casos)
        EXPECT_EQ(separo_partes(c.linea), c.partes) << c.linea.toStdString();
}

// All six arguments are strings taken by position, so two of them swapped still compile; keep the
// order table, column, database, type, format, value.
ReferenciaTag referencia(const QString& tabla, const QString& campo, const QString& base, const QString& tipo,
                         const QString& formato, const QString& valor)
{
    ReferenciaTag r;
    r.tablaRef = tabla;
    r.campoRef = campo;
    r.baseRef = base;
    r.tipoformato = tipo;
    r.formato = formato;
    r.valor = valor;
    return r;
}

TEST(PartesDefinicion, EtiquetasConReferenciaPropiaOPorDefectoYTextosFijos)
{
    // The first function is asked for a tag's own reference; where it returns nullopt, as for
    // PESO, the second gives the default. Both receive the tag without its brackets.
    const TValores_campo v = partes_definicion(
        {QStringLiteral("PESO [PESO] kg"), QStringLiteral("[FECHA]"), QString(), QStringLiteral("x [A")},
        [](const QString& tag) -> std::optional<ReferenciaTag> {
            if (tag == QLatin1String("FECHA"))
                return referencia(QString(), QString(), QString(), QStringLiteral("FECHA"), QStringLiteral("dd/mm/yyyy"),
                                  QStringLiteral("propio"));
            return std::nullopt;
        },
        [](const QString& tag) {
            return referencia(QStringLiteral("T_") + tag, QStringLiteral("nombre"), QStringLiteral("DNA"),
                              QStringLiteral("FLOAT"), QStringLiteral("#,##0.00"), QStringLiteral("ignorado"));
        });
    struct Esperado {
        QString campo, valor_fijo, tabla, columna, base, tipo, formato;
        bool baja;
    };
    // Four lines give five parts. "PESO [PESO] kg" splits into three and only the last, " kg",
    // carries the line break; the empty line leaves no part and no break. The value of an own
    // reference ("propio") reaches valor_fijo, while the value of a default one ("ignorado") does
    // not.
    const std::vector<Esperado> esperado = {
        {QStringLiteral("VALOR FIJO"), QStringLiteral("PESO "), {}, {}, {}, {}, {}, false},
        {QStringLiteral("PESO"), QString(), QStringLiteral("T_PESO"), QStringLiteral("nombre"), QStringLiteral("DNA"),
         QStringLiteral("FLOAT"), QStringLiteral("#,##0.00"), false},
        {QStringLiteral("VALOR FIJO"), QStringLiteral(" kg"), {}, {}, {}, {}, {}, true},
        {QStringLiteral("FECHA"), QStringLiteral("propio"), {}, {}, {}, QStringLiteral("FECHA"), QStringLiteral("dd/mm/yyyy"), true},
        {QStringLiteral("VALOR FIJO"), QStringLiteral("x [A"), {}, {}, {}, {}, {}, true},
    };
    // Must stop the test on a mismatch: the loop runs to v.Count() and indexes esperado with the
    // same number.
    ASSERT_EQ(v.Count(), static_cast<int>(esperado.size()));
    for (int i = 0; i < v.Count(); ++i) {
        const TValor_campo& p = *v.get_item(i);
        const Esperado& e = esperado[static_cast<size_t>(i)];
        EXPECT_EQ(p.campo, e.campo) << i;
        EXPECT_EQ(p.valor_fijo, e.valor_fijo) << i;
        EXPECT_EQ(p.tabla_referencia, e.tabla) << i;
        EXPECT_EQ(p.campo_referencia, e.columna) << i;
        EXPECT_EQ(p.base_referencia, e.base) << i;
        EXPECT_EQ(p.tipo_formato, e.tipo) << i;
        EXPECT_EQ(p.formato, e.formato) << i;
        EXPECT_EQ(p.baja_linea, e.baja) << i;
    }
}

TEST(TextoDefinicion, ReconstruyeElTextoDeLasPartes)
{
    const QStringList texto = {QStringLiteral("Nº [NUMERO] \"ok\" 😀"), QStringLiteral("[FECHA][HORA]"), QStringLiteral("fin")};
    // No function for own references is given, so each tag takes the empty default. The text can
    // still be rebuilt, since it needs only the tag names, the fixed texts and the breaks.
    const TValores_campo partes = partes_definicion(texto, {}, [](const QString&) { return ReferenciaTag{}; });
    armado::TCampo campo;
    for (const auto& p : partes)
        campo.valores.add() = *p;
    // "[FECHA][HORA]" returns as one line because only its second part has the break set. Quotes
    // and the emoji, which takes two UTF-16 units, must survive too.
    EXPECT_EQ(texto_definicion(campo), texto);

    // A fixed part written in small letters is still fixed text; a last part without a break
    // still gives its line.
    armado::TCampo otro;
    auto& a = otro.valores.add();
    a.campo = QStringLiteral("valor fijo");
    a.valor_fijo = QStringLiteral("A ");
    auto& b = otro.valores.add();
    b.campo = QStringLiteral("NUM");
    // Neither part has its break set, yet one line comes out: "A " as it stands, then NUM with the
    // brackets put back.
    EXPECT_EQ(texto_definicion(otro), QStringList{QStringLiteral("A [NUM]")});
}

// 199 characters still fit and 200 do not. The result is a line number counted from 1, which
// leaves 0 free to mean that no line is too long.
TEST(LineaDemasiadoLarga, DoscientosCaracteresSeRechazan)
{
    const QString l199(199, QLatin1Char('x'));
    const QString l200(200, QLatin1Char('x'));
    EXPECT_EQ(linea_demasiado_larga({l199, l199}), 0);
    EXPECT_EQ(linea_demasiado_larga({l200}), 1);
    EXPECT_EQ(linea_demasiado_larga({l200, QStringLiteral("a"), l200 + QLatin1Char('x'), l199}), 3);
    EXPECT_EQ(linea_demasiado_larga({}), 0);
}

TEST(ObjetoTamanoLetra, PrefijoCodigoYSufijo)
{
    const struct {
        QString documento, codigo;
        int plantilla;
        QString nombre;
    } casos[] = {
        {QStringLiteral("CRT"), QStringLiteral("12"), 2, QStringLiteral("XMLCabezalCRTCAMPO120")},
        {QStringLiteral("CRT"), QStringLiteral("12B"), 2, QStringLiteral("XMLCabezalCRTCAMPO122")},
        {QStringLiteral("MIC"), QStringLiteral("3"), 1, QStringLiteral("XMLCabezalMICCAMPO30")},
        {QStringLiteral("MIC LINEAS"), QStringLiteral("7A"), 1, QStringLiteral("XMLMicCrtCAMPO71")},
        {QStringLiteral("MIC LINEAS"), QStringLiteral("40I"), 1, QStringLiteral("XMLMicCrtCAMPO409")},
        {QStringLiteral("MIC"), QStringLiteral("5J"), 1, QStringLiteral("XMLCabezalMICCAMPO50")},
        {QStringLiteral("MIC"), QStringLiteral("5a"), 1, QStringLiteral("XMLCabezalMICCAMPO50")},
    };
    for (const auto& c : casos) {
        const auto o = objeto_tamano_letra(c.documento, c.codigo);
        // The result is optional and is dereferenced just below, so a missing one has to end the
        // test here.
        ASSERT_TRUE(o) << c.codigo.toStdString();
        EXPECT_EQ(o->plantilla, c.plantilla) << c.codigo.toStdString();
        EXPECT_EQ(o->nombre, c.nombre);
    }
    // An unknown document or an empty code gives no object, not a name built from half the data.
    EXPECT_FALSE(objeto_tamano_letra(QStringLiteral("DORSO"), QStringLiteral("1")));
    EXPECT_FALSE(objeto_tamano_letra(QStringLiteral("CRT"), QString()));
}

// The document names match only in capitals, and 0 stands for no match. The mask is chosen by the
// thousands separator, so "Punto" puts the point between thousands and the comma before the
// decimals.
TEST(CombosDelArmado, TipoDeDocumentoYSeparadorDeMiles)
{
    EXPECT_EQ(doy_tipo_documento(QStringLiteral("MIC")), 1);
    EXPECT_EQ(doy_tipo_documento(QStringLiteral("CRT")), 2);
    EXPECT_EQ(doy_tipo_documento(QStringLiteral("MIC LINEAS")), 3);
    EXPECT_EQ(doy_tipo_documento(QString()), 0);
    EXPECT_EQ(doy_tipo_documento(QStringLiteral("mic")), 0);
    EXPECT_EQ(mascara_separador_miles(QStringLiteral("Punto")), QStringLiteral("#.##0,00"));
    EXPECT_EQ(mascara_separador_miles(QStringLiteral("Coma")), QStringLiteral("#,##0.00"));
    EXPECT_EQ(mascara_separador_miles(QString()), QString());
}

TEST(ConsultaDeLectura, SoloUnaSentenciaQueLee)
{
    const struct {
        QString texto;
        QString queda;      // empty: refused
    } casos[] = {
        {QStringLiteral("  select 1  "), QStringLiteral("select 1")},
        {QStringLiteral("SELECT a FROM t;"), QStringLiteral("SELECT a FROM t")},
        {QStringLiteral("with x as (select 1 as a) select a from x ;  "), QStringLiteral("with x as (select 1 as a) select a from x")},
        {QStringLiteral("update t set a = 1"), {}},
        {QStringLiteral("delete from t"), {}},
        {QStringLiteral("select 1; delete from t"), {}},
        {QStringLiteral("select 1 /* ; */ "), {}},
        // The one final ";" may stand in a closing comment: what runs is the text before it.
        {QStringLiteral("select 1 -- ;\n"), QStringLiteral("select 1 --")},
        {QStringLiteral("/* select */ delete from t"), {}},
        {QStringLiteral("selectx from t"), {}},
        {QStringLiteral(";"), {}},
        {QString(), {}},
    };
    for (const auto& c : casos) {
        // An empty text can mark refusal because no accepted query is empty: ";" alone throws as
        // well.
        if (c.queda.isEmpty())
            EXPECT_THROW(consulta_de_lectura(c.texto), ErrorBase) << c.texto.toStdString();
        else
            EXPECT_EQ(consulta_de_lectura(c.texto), c.queda);
    }
    // EXPECT_THROW does not give access to the exception, so the message is checked by catching it
    // here; FAIL covers a call that returns normally.
    try {
        consulta_de_lectura(QStringLiteral("drop table t"));
        FAIL();
    } catch (const ErrorBase& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("Consulta invalida"));
    }
}

TEST(NombresColumnasConsulta, NombresDeLaListaDeSeleccion)
{
    EXPECT_EQ(nombres_columnas_consulta(QStringLiteral(
                  "SELECT C.NUMERO AS NUMERO, (SELECT MAX(NOMBRE) FROM iclientes WHERE CODIGO = C.X) AS REM_NOMBRE,\n"
                  " 'a,b' AS TEXTO#D#S, C.FECHA, COUNT(*) AS CANT FROM TR600004 C, TR600003 L WHERE C.CODIGO = [CODIGO]")),
              (QStringList{QStringLiteral("NUMERO"), QStringLiteral("REM_NOMBRE"), QStringLiteral("TEXTO"), QStringLiteral("FECHA"),
                           QStringLiteral("CANT")}));
    EXPECT_EQ(nombres_columnas_consulta(QString()), QStringList());
}

TEST(FondoFr3, LeeElFondoDeLaPaginaEnTrozosDe200)
{
    const QString hex = QString(450, QLatin1Char('A'));
    QStringList piezas;
    // The 450 characters come out as pieces of 200, 200 and 50, which joined give the picture text
    // unchanged.
    ASSERT_TRUE(leo_fondo_fr3(("<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage Name=\"Page1\" BackPicture.PropData=\"" +
                               hex.toUtf8() + "\"/></TfrxReport>"),
                              piezas));
    ASSERT_EQ(piezas.size(), 3);
    EXPECT_EQ(piezas[0].size(), 200);
    EXPECT_EQ(piezas[2].size(), 50);
    EXPECT_EQ(piezas.join(QString()), hex);

    // The list still holds the three pieces of the first reading. A page without a picture is a
    // success that must empty it, so the return value alone does not tell whether there is a
    // picture.
    EXPECT_TRUE(leo_fondo_fr3("<TfrxReport><TfrxReportPage Name=\"Page1\"/></TfrxReport>", piezas));
    EXPECT_TRUE(piezas.isEmpty());

    // Entities are refused: nothing is read.
    EXPECT_FALSE(leo_fondo_fr3("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"AAAA\">]><TfrxReport><TfrxReportPage "
                               "BackPicture.PropData=\"&e;\"/></TfrxReport>",
                               piezas));
    EXPECT_TRUE(piezas.isEmpty());
    EXPECT_FALSE(leo_fondo_fr3("no es xml", piezas));
}

}  // namespace
}  // namespace dravolt::pruebas
