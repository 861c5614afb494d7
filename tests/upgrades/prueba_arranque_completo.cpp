// Whole upgrade runs as start-up does them: the global objects created on a new installation's
// databases, then every pending step in order.

#include "app/actualizaciones/pasos_actualizacion.h"
#include "printing/te_impresion.h"
#include "upgrades/base_pasos.h"
#include "upgrades/reglas_prueba.h"

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

class ArranqueCompleto : public PruebaPasos {
protected:
    void creo_los_objetos()
    {
        cargo_sql_inicial(dna(), QStringLiteral("dna"));
        creo_objetos(mic(), dna());
    }

    // Every table of the main database with its columns, indexes and rows, in a fixed order.
    QStringList foto()
    {
        QStringList tablas, r;
        if (es_postgres()) {
            tablas = filas(mic(), QStringLiteral("select table_name from information_schema.tables "
                                                 "where table_schema = current_schema() order by table_name"));
            r << filas(mic(), QStringLiteral("select table_name, column_name, data_type, character_maximum_length "
                                             "from information_schema.columns where table_schema = current_schema() "
                                             "order by table_name, column_name"));
            r << filas(mic(), QStringLiteral("select indexname, indexdef from pg_indexes where schemaname = current_schema() "
                                             "order by indexname"));
        } else {
            tablas = filas(mic(), QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
            r << filas(mic(), QStringLiteral("select type, name, sql from sqlite_master order by type, name"));
        }
        for (const QString& tabla : tablas)
            r << tabla << ordenadas(filas(mic(), QStringLiteral("select * from ") + tabla));
        return r;
    }
};

}  // namespace

TEST(PasosRegistrados, TodosLosPasosEstanEnEstaVersion)
{
    for (int n = 16; n <= 80; ++n)
        EXPECT_NE(doy_paso_actualizacion(n), nullptr) << n;
    EXPECT_EQ(doy_paso_actualizacion(15), nullptr);
    EXPECT_EQ(doy_paso_actualizacion(81), nullptr);
}

TEST_P(ArranqueCompleto, UnaBaseNuevaLlegaAlNivel80YUnSegundoArranqueNoCambiaNada)
{
    creo_los_objetos();
    EXPECT_EQ(corro_pendientes(), QString());
    ASSERT_EQ(nivel(), 80);
    EXPECT_EQ(t->ult_act, 80);

    // What a new database gets from the steps.
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from Tr000036")), 8);
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from TR600017")), 0);   // no lone default rule
    EXPECT_EQ(entero(mic(), QStringLiteral("select count(*) from IMPTE001")), 0);
    EXPECT_EQ(filas(mic(), QStringLiteral("select verifico_clienteDuplicado from config01")), QStringList{QStringLiteral("1")});
    for (const char* t : {"TR000024", "TR000021", "TR600015", "TR600019", "TR600126", "TR600127", "TR600118", "IMPTE009",
                          "IMPTE010"})
        EXPECT_TRUE(se_lee(mic(), QStringLiteral("select * from %1 where 1=0").arg(QLatin1String(t)))) << t;
    EXPECT_TRUE(existe_columna(mic(), QStringLiteral("TR600118"), QStringLiteral("nombre, nombreAux")));
    EXPECT_TRUE(existe_columna(mic(), QStringLiteral("TR600001"), QStringLiteral("codOld")));
    EXPECT_TRUE(existe_columna(mic(), QStringLiteral("IMPTE006"), QStringLiteral("solodatos")));
    EXPECT_TRUE(existe_columna(mic(), QStringLiteral("config01"), QStringLiteral("userDna, pwdDna")));

    // A second start: the objects again, and no step runs.
    const QStringList antes = foto();
    creo_objetos(mic(), dna());
    t->ult_act = 0;
    EXPECT_EQ(corro_pendientes(), QString());
    EXPECT_EQ(nivel(), 80);
    EXPECT_EQ(foto(), antes);
}

TEST_P(ArranqueCompleto, UnaBaseConDatosDeLaVersionAnteriorLlegaAl80ConSusReglasYPlantillas)
{
    creo_los_objetos();
    fijo_nivel(16);
    en_mic(QStringLiteral("insert into TR600110 (codigo, nombre) values (2, 'ACME SA')"));
    en_mic(QStringLiteral("create table tr000017 (empresa varchar(50), pais integer, tipo varchar(10), nro_campo varchar(30), "
                          "orden integer, campo varchar(50), baja_linea integer, valor varchar(200), def varchar(1))"));
    for (const char* f : {"'acme sa', 858, 'CRT', '18', 1, 'LUG_CARGA', 1, '', ''",
                          "'ACME SA', 858, 'MIC', '3', 0, 'VALOR FIJO', 0, 'T', ''",
                          "'ACME SA', 858, 'MIC', '15', 0, 'SEMI', 0, '', ''",
                          "'Predeterminado', 0, 'MIC', '8', 1, 'LUG_DESTINO', 1, '', ''"})
        en_mic(QStringLiteral("insert into tr000017 values (%1)").arg(QLatin1String(f)));
    en_mic(QStringLiteral("create table TR000024 (empresa varchar(25) not null, pais integer not null, tipo varchar(10) not null, "
                          "ancho double precision, alto double precision, mizquierdo double precision, mderecho double "
                          "precision, msuperior double precision, minferior double precision)"));
    en_mic(QStringLiteral("create table TR000021 (empresa varchar(25), tipo varchar(10), campo varchar(5), pais integer, "
                          "x double precision, y double precision, ancho double precision, alto double precision, "
                          "fuente varchar(20), numero integer)"));
    en_mic(QStringLiteral("insert into TR000024 values ('Predeterminado', 0, 'CRT', 210, 297, 10, 10, 10, 10)"));
    en_mic(QStringLiteral("insert into TR000021 values ('Predeterminado', 'CRT', '12', 0, 1, 1, 10, 4, 'Arial', 1)"));

    EXPECT_EQ(corro_pendientes(), QString());
    ASSERT_EQ(nivel(), 80);
    // The company's waybill field 18: rebuilt, then the destination border.
    EXPECT_EQ(filas(mic(), QStringLiteral("select orden from TR600017 where empresa = 2 and tipo = 2 and nro_campo = '18' "
                                          "order by orden")).join(QLatin1Char(',')),
              QStringLiteral("1,2,4,5,6,7,8,9,10"));
    // Its manifest field 3 and transit mark 3B, once; the semi-trailer marks.
    EXPECT_EQ(reglas(QStringLiteral("empresa = 2 and tipo = 1 and nro_campo in ('3', '3B', '15A', '15B')")),
              reglas_de({"2|858|1|3|0|VALOR FIJO|0|T||NULL|NULL|NULL|TRUE|transito",
                         "2|858|1|3B|1|VALOR FIJO|NULL|T||NULL|NULL|NULL|FALSE|transito",
                         "2|858|1|15A|1|VALOR FIJO|0|X|||||FALSE|TIPO_SEMI",
                         "2|858|1|15B|1|VALOR FIJO|0|X|||||TRUE|TIPO_SEMI"}));
    // The default set: the previous version's rule, completed (with the shipped reference rules'
    // look-up and format of each column), and the owner's role, which no shipped reference rule
    // of that box reads (the box prints the owner's tax number there), so nothing completes it.
    EXPECT_EQ(reglas(QStringLiteral("empresa = -1")),
              reglas_de({"-1|0|1|8|1|LUG_DESTINO|1|||TR600098|nombre|MIC||", "-1|0|1|8|2|VALOR FIJO|NULL| - ",
                         "-1|0|1|8|3|PAIS_DESTINO|NULL|NULL|NULL||||PAISADUANA|",
                         "-1|0|1|10|1|PROP_ROL|1|NULL|NULL|NULL|NULL|NULL|NULL|NULL"}));
    // The default CRT layout is the built-in CRT template.
    PlantillaImpresion p(dna(), mic());
    ASSERT_TRUE(p.Cargo_X_Pais_Empresa(32, 2, 2));
    EXPECT_EQ(p.doyID(), -2);
    EXPECT_EQ(p.Nombre, QStringLiteral("Predeterminado-CRT-0"));
    ASSERT_EQ(p.Campos.Count(), 1);
    EXPECT_EQ(p.Campos.get_item(0)->DataField, QStringLiteral("CAMPO12-0"));
}

TEST_P(ArranqueCompleto, UnPasoQueFallaNoGuardaSuNivelYElSiguienteArranqueLoRepite)
{
    creo_los_objetos();
    fijo_nivel(60);
    // The configuration row without a column that step 61 can add: its update fails.
    en_mic(QStringLiteral("create table config_vieja as select * from config01"));
    en_mic(QStringLiteral("drop table config01"));
    en_mic(QStringLiteral("create view config01 as select * from config_vieja"));
    EXPECT_FALSE(corro_pendientes().isEmpty());
    EXPECT_EQ(nivel(), 60);
    EXPECT_EQ(t->ult_act, 60);
    // The next start, with the table back, runs step 61 and the rest.
    en_mic(QStringLiteral("drop view config01"));
    en_mic(QStringLiteral("create table config01 as select * from config_vieja"));
    EXPECT_EQ(corro_pendientes(), QString());
    EXPECT_EQ(nivel(), 80);
    EXPECT_EQ(filas(mic(), QStringLiteral("select verifico_clienteDuplicado from config01")), QStringList{QStringLiteral("1")});
}

INSTANCIO_MOTORES(ArranqueCompleto);
