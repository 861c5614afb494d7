// The print queries with the document's key bound to their markers: which texts can be bound,
// and that a bound query reads the same rows as the one with the key written in, on a database
// made as a new installation's.

#include "printing/base_armado.h"
#include "printing/consultas_impresion.h"
#include "printing/te_datos.h"

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

TEST(ConsultaConMarcas, SoloSeLiganLosMarcadoresComparados)
{
    struct Caso { const char* consulta; const char* esperada; int marcas; };
    const Caso casos[] = {
        {"select a from T where codigo = [CODIGO]", "select a from T where codigo = ?", 1},
        {"select a from T where codigo=[CODIGO] and b <> [CODIGO] and c>=[CODIGO]",
         "select a from T where codigo=? and b <> ? and c>=?", 3},
        {"select 'U$S', \"a:b\", [x?y] from T where n=[CODIGO]", "select 'U$S', \"a:b\", [x?y] from T where n=?", 1},
        {"select 'it''s' from T where n = [CODIGO]", "select 'it''s' from T where n = ?", 1},
        {"select a from T", "select a from T", 0},
        // a marker whose written number would mean something a bound one does not: left written
        {"select a from T where n = '[CODIGO]'", "", 0},
        {"select \"[CODIGO]\" from T", "", 0},
        {"select `[CODIGO]` from T", "", 0},
        {"select a from T where n = 1 -- [CODIGO]", "", 0},
        {"select a from T /* = [CODIGO] */", "", 0},
        {"select a, b from T order by [CODIGO]", "", 0},
        {"select a from T limit [CODIGO]", "", 0},
        {"select a from T where n = -[CODIGO]", "", 0},
        {"select j ->> [CODIGO] from T", "", 0},
        {"select a from T where n = [CODIGO] and m = ?", "", 0},
        {"select a from T where n = [CODIGO] and m = :m", "", 0},
        {"select a from T where n = [CODIGO] and m = 'sin cerrar", "", 0},
        // a marker that does not stand alone: what follows it is part of the value written in
        {"select a from T where n = [CODIGO]1", "", 0},
        {"select a from T where n = [CODIGO]0 and m = [CODIGO]", "", 0},
        {"select a from T where n = [CODIGO].5", "", 0},
        {"select a from T where n = [CODIGO]e2", "", 0},
        {"select a from T where n = [CODIGO]_x", "", 0},
        {"select a from T where n = [CODIGO]'1'", "", 0},
        {"select a from T where n = [CODIGO][CODIGO]", "", 0},
        // a boundary after it: bound
        {"select a from T where (n=[CODIGO]) and (m<>[CODIGO],1)", "select a from T where (n=?) and (m<>?,1)", 2},
        {"select a from T where n=[CODIGO];", "select a from T where n=?;", 1},
        {"select a from T where n=[CODIGO]\norder by a", "select a from T where n=?\norder by a", 1},
    };
    for (const auto& c : casos) {
        int marcas = -1;
        const QString r = consulta_con_marcas(QString::fromLatin1(c.consulta), &marcas);
        EXPECT_EQ(r, QString::fromLatin1(c.esperada)) << c.consulta;
        if (!r.isEmpty()) {
            EXPECT_EQ(marcas, c.marcas) << c.consulta;
        }
    }
    // The program's own queries are all bound.
    for (int tipo : {1, 2, 3, 4}) {
        const QString texto = doy_consulta_impresion(tipo);
        int marcas = 0;
        const QString r = consulta_con_marcas(texto, &marcas);
        EXPECT_FALSE(r.isEmpty()) << tipo;
        EXPECT_EQ(marcas, texto.count(QLatin1String("[CODIGO]"))) << tipo;
        EXPECT_FALSE(r.contains(QLatin1String("[CODIGO]"))) << tipo;
    }
}

class ConsultasImpresion : public BaseArmado {
protected:
    ConsultasImpresion() : BaseArmado(false) {}

    // Every row of an open query, its columns by name: "NOMBRE=valor|...".
    static QStringList filas_de(TVtxQuery& q)
    {
        QStringList r;
        for (; !q.Eof(); q.Next()) {
            QStringList f;
            for (int i = 0; i < q.FieldCount(); ++i)
                f << q.Fields(i).FieldName().toUpper() + QLatin1Char('=') + q.Fields(i).AsString();
            r << f.join(QLatin1Char('|'));
        }
        return r;
    }
    // The rows of the kind's query with the key written into its text.
    QStringList escrita(int tipo, int codigo)
    {
        TVtxQuery q(mic());
        q.SQL.Add(reemplazo_codigo(doy_consulta_impresion(tipo), codigo));
        q.Open();
        return filas_de(q);
    }
};

TEST_P(ConsultasImpresion, LigadaLeeLasMismasFilasQueConLaClaveEscrita)
{
    crt_con_lineas(10, QStringLiteral("UY-10"), {{2, 1}, {3, 1}});
    crt_con_lineas(11, QStringLiteral("UY-11"), {{5, 2}});
    manifiesto(20, {10, 11});
    manifiesto(21, {11});
    Tdatos d(mic(), dna());
    struct Caso { int tipo; int codigo; };
    // The same kept statement, bound again document after document, and keys without rows.
    const Caso casos[] = {{2, 10}, {2, 11}, {2, 10}, {2, 99}, {1, 20}, {1, 21}, {1, 99},
                          {3, 20}, {3, 21}, {3, 20}, {4, 21}, {2, 11}};
    for (const auto& c : casos) {
        const QStringList esperadas = escrita(c.tipo, c.codigo);
        d.cargo_consulta_impresion(c.tipo, c.codigo);
        const QStringList leidas = filas_de(d.cons_impr);
        EXPECT_EQ(leidas, esperadas) << c.tipo << " " << c.codigo;
        if (c.codigo != 99) {
            EXPECT_FALSE(leidas.isEmpty()) << c.tipo << " " << c.codigo;
        }
        // Walked again, and opened again after closing, it reads the same document.
        d.cons_impr.First();
        EXPECT_EQ(filas_de(d.cons_impr), esperadas) << c.tipo << " " << c.codigo;
        d.cons_impr.Close();
        d.cons_impr.Open();
        EXPECT_EQ(filas_de(d.cons_impr), esperadas) << c.tipo << " " << c.codigo;
    }
}

INSTANCIO_MOTORES(ConsultasImpresion);

}  // namespace
