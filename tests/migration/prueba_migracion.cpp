// The copy of the previous version's data on SQLite and PostgreSQL: a main database of the
// previous version, written with plain SQL, copied through the program's objects.

#include "base_migracion.h"

#include "app/actualizaciones/pasos_actualizacion.h"
#include "app/tablas.h"
#include "database/esquema.h"
#include "database/te_config.h"
#include "crt/te_crt.h"
#include "parties/te_clientes.h"

#include <algorithm>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

QStringList ordenadas(QStringList l)
{
    l.sort();
    return l;
}

class Migracion_ : public PruebaMigracion {
protected:
    // A start on the database as it is, then the whole copy without a window.
    void migro()
    {
        arranco();
        ASSERT_TRUE(gl_clientes->se_creo_tabla);
        ASSERT_TRUE(hay_migracion_pendiente(*gl_db_mic));
        Migracion m(*gl_db_mic, *gl_db_dna);
        m.migro_tablas([this](const AvanceMigracion& a) { avances.push_back(a); });
        ciudades = m.ciudades;
        clientes_rechazados = m.clientes_rechazados;
        conocimientos_rechazados = m.conocimientos_rechazados;
    }
    bool log_tiene(const QString& linea) const { return t && t->llog.contains(linea); }
    // The key of the first copy of a waybill, the one manifests carry.
    int primer_crt(const char* numero)
    {
        return entero(QStringLiteral("select min(codigo) from TR600004 where numero = '%1'").arg(QLatin1String(numero)));
    }

    void copia_con_error(const QString& sentencia, const char* parte, std::initializer_list<const char*> vacias,
                         std::initializer_list<const char*> llenas);

    std::vector<AvanceMigracion> avances;
    TCiudades ciudades;
    int clientes_rechazados = -1;
    int conocimientos_rechazados = -1;
};

}  // namespace

TEST_P(Migracion_, ClientesConSuPaisSuDocumentoYLosDatosQueTengan)
{
    version_anterior();
    migro();
    // With a document type the country is the home country whatever the customer said; without
    // one it is the country named (in any case), none when no country has that name.
    EXPECT_EQ(ordenadas(filas(QStringLiteral(
                  "select c.nombre, c.pais, c.tipodocumento, c.numerodocumento, c.direccion, t.telefono2, t.fax, "
                  "t.ciunom, t.mail, t.contacto, t.facturacion from iclientes c, TR600001 t where t.codigo = c.codigo"))),
              (QStringList{
                  "Cliente Sin Pais|0|0||Calle 2||||||0",
                  "Exportadora del Sur|858|2|210000000011|Rambla 1|2901 0001|2901 0002|Montevideo|ventas@sur.example|Ana|1",
                  "IMPORTADORA NORTE|32|0|30-1|Av. Corrientes 100|4300 0001||Buenos Aires|||0",
              }));
    EXPECT_EQ(clientes_rechazados, 0);
}

TEST_P(Migracion_, FlotaConSusDuenosChoferesYSemisBuscadosSinMayusculasNiBlancos)
{
    version_anterior();
    migro();
    EXPECT_EQ(ordenadas(filas(QStringLiteral("select nombre, pais, tipo_doc, nro_doc, tipo_doc_rep, nro_doc_rep "
                                             "from TR600006"))),
              (QStringList{"Fletes Rivera|858|2|219999990017|1|87654321",
                           "Transportes del Este|858|2|211234560019|1|12345678"}));
    // A name of 300 characters keeps its first 240, an identity number of 20 its first 15.
    EXPECT_EQ(ordenadas(filas(QStringLiteral("select nombre, direccion, pais, tipo_doc, nro_doc, telefono1 "
                                             "from TR600028"))),
              (QStringList{"Juan Perez|Dir 2|0|1|1.234.567-8|099 000 002",
                           QString(240, QLatin1Char('N')) + "|Dir 1|0|1|123456789012345|099 000 001"}));
    EXPECT_EQ(ordenadas(filas(QStringLiteral("select s.matricula, p.nombre, s.marca, s.ano from TR600011 s "
                                             "left join TR600006 p on p.codigo = s.propietario"))),
              (QStringList{"STA1234|Transportes del Este|RANDON|0", "STB5678||FACCHINI|0"}));
    EXPECT_EQ(ordenadas(filas(QStringLiteral(
                  "select c.matricula, p.nombre, c.marca, c.modelo, c.ano, c.chassis, s.matricula, ch.nombre, "
                  "c.arrastre, c.cap_carga, c.vol_carga from TR600005 c left join TR600006 p on p.codigo = c.propietario "
                  "left join TR600011 s on s.codigo = c.acoplado left join TR600028 ch on ch.codigo = c.chofer"))),
              (QStringList{"SBA1234|Transportes del Este|VOLVO|FH|2015|CH1|STA1234|Juan Perez|40|30|90",
                           "SBB5678|Fletes Rivera|SCANIA|R|2018|CH2|||0|0|0"}));
}

TEST_P(Migracion_, EmpresasPropiasConSusNumeraciones)
{
    version_anterior();
    migro();
    // Own companies, their names in capitals as the program keeps them; a company of the home
    // country also has its document as foreign document.
    EXPECT_EQ(ordenadas(filas(QStringLiteral(
                  "select e.nombre, e.pais, e.direccion, e.tipo_doc, e.nro_doc, x.tipo_doc_rep, x.nro_doc_rep, "
                  "x.tipo_doc_ext, x.nro_doc_ext, x.lugar, c.id_categoria from TR600110 e, TR600010 x, TR600111 c "
                  "where x.codigo = e.codigo and c.id_empresa = e.codigo"))),
              (QStringList{"CARGA ANDINA|32|MENDOZA 1|0|30-71|1|7654321|0|||3",
                           "TRANSUR S.A.|858|RAMBLA 25|2|210000000011|1|1234567|2|210000000011|1234|3"}));
    // The numbering rows of a company named in any case; a company that does not exist has none.
    EXPECT_EQ(ordenadas(filas(QStringLiteral("select e.nombre, n.pais, n.mic, n.crt, n.formato_mic, n.formato_crt "
                                             "from TR600018 n, TR600110 e where e.codigo = n.codigo"))),
              (QStringList{"TRANSUR S.A.|32|10|20|UY1006@00##|UY1006@00##@yy",
                           "TRANSUR S.A.|76|3|4|UY1006BR@00##|UY1006BR@00##@yy"}));
}

TEST_P(Migracion_, ConocimientosUnaVezPorManifiestoQueLosNombra)
{
    version_anterior();
    migro();
    // UY1006A0001 is named on three manifest rows and is saved three times; UY0003's company
    // does not exist, so nothing of it is saved. Unknown parties give no country: AR0002 keeps
    // the country of its number's prefix and has no destination country.
    const QString cabezal = QStringLiteral(
        "select w.numero, e.nombre, r.nombre, d.nombre, k.nombre, n.nombre, w.PaisOrigen, w.PaisDestino, w.peligrosa, "
        "w.transito, w.Prorrateo_Flete, w.Prorrateo_Seguro, w.fechacarga, w.lugar_carga, w.lugar_emision, w.condicion, "
        "w.porc_nacional, w.porc_lim, w.porc_cruce, w.decl_condicion, w.decl_valor, w.flete_externo, w.incl_flete "
        "from TR600004 w left join TR600110 e on e.codigo = w.empresa left join iclientes r on r.codigo = w.remitente "
        "left join iclientes d on d.codigo = w.destinatario left join iclientes k on k.codigo = w.consignatario "
        "left join iclientes n on n.codigo = w.notificar");
    const QString uy = QStringLiteral("UY1006A0001|TRANSUR S.A.|Exportadora del Sur|IMPORTADORA NORTE|IMPORTADORA NORTE|"
                                      "Cliente Sin Pais|858|32|1|1|1|1|20230501|MONTEVIDEO|MONTEVIDEO|FOB|60|30|10|FOB|"
                                      "5000|100|1");
    EXPECT_EQ(ordenadas(filas(cabezal)),
              (QStringList{"AR0002|TRANSUR S.A.|||||32|0|0|0|1|1|20230601|BUENOS AIRES|BUENOS AIRES|CIF|0|0|0||0|0|0",
                           uy, uy, uy}));
    // Each copy has the two lines of its company, not the line another company keeps under the
    // same number.
    EXPECT_EQ(ordenadas(filas(QStringLiteral(
                  "select w.numero, l.linea, l.tipobulto, l.valor, l.bultos, l.descripcion, l.pesobruto, l.pesoneto, "
                  "l.moneda from TR600003 l, TR600004 w where w.codigo = l.numero"))),
              (QStringList{"UY1006A0001|1|CJ|1000|10|CAJAS DE FRUTA|500|450|2",
                           "UY1006A0001|1|CJ|1000|10|CAJAS DE FRUTA|500|450|2",
                           "UY1006A0001|1|CJ|1000|10|CAJAS DE FRUTA|500|450|2",
                           "UY1006A0001|2|PL|2000|5|PALLETS|800|700|2",
                           "UY1006A0001|2|PL|2000|5|PALLETS|800|700|2",
                           "UY1006A0001|2|PL|2000|5|PALLETS|800|700|2"}));
    EXPECT_EQ(conocimientos_rechazados, 0);
}

TEST_P(Migracion_, UnClienteOUnConocimientoRechazadoQuedaFueraYLaCopiaSigue)
{
    version_anterior();
    // A document number longer than the customers' column, a sale condition longer than the
    // waybills' one: the objects refuse them before any SQL runs.
    ejecuto({QStringLiteral("insert into TR000001 values ('Documento Largo', 'Calle 5', '', '', '', 2, '%1', '', '', 0, "
                            "'')")
                 .arg(QString(40, QLatin1Char('7'))),
             QStringLiteral("update TR000004 set condicion = 'LARGA' where crt = 'AR0002'")});
    migro();
    EXPECT_EQ(clientes_rechazados, 1);
    EXPECT_EQ(conocimientos_rechazados, 1);
    EXPECT_EQ(cuento(QStringLiteral("iclientes"), QStringLiteral("nombre = 'Documento Largo'")), 0);
    EXPECT_EQ(cuento(QStringLiteral("TR600001")), 3);
    // The waybill reported its refusal itself; the manifest that named it carries the others.
    const auto errores = grabador.textos(TipoMensaje::Error);
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_TRUE(errores.front().startsWith(QStringLiteral("Ocurrieron errores al intentar guardar el crt")));
    EXPECT_EQ(ordenadas(filas(QStringLiteral("select distinct numero from TR600004"))), (QStringList{"UY1006A0001"}));
    EXPECT_EQ(filas(QStringLiteral("select e.numero_dna, w.numero from TR600008 e, TR600007 m, TR600004 w where "
                                   "m.codigo = e.codigo and w.codigo = e.cod_crt and m.numero = 'UY1006M0001'")),
              (QStringList{"1|UY1006A0001"}));
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 3);
}

TEST_P(Migracion_, CiudadesDeLosLugaresSinElNombreDelPaisNiGuiones)
{
    version_anterior();
    migro();
    EXPECT_EQ(ordenadas(filas(QStringLiteral("select upper(nombre), pais from TR600098"))),
              (QStringList{"BUENOS AIRES|32", "MONTEVIDEO|858", "PORTO ALEGRE|76", "RIVERA|858", "SANTIAGO|152"}));
    // Every text of a place names its city, also a text whose city an earlier text created.
    struct Caso { const char* lugar; const char* ciudad; int pais; };
    const Caso casos[] = {
        {"montevideo - uruguay", "MONTEVIDEO", 858}, {"MONTEVIDEO", "MONTEVIDEO", 858},
        {" Rivera ", "RIVERA", 858},                 {"RIVERA", "RIVERA", 858},
        {"BUENOS AIRES - ARGENTINA", "BUENOS AIRES", 32}, {"buenos aires", "BUENOS AIRES", 32},
        {"Porto Alegre - Brasil", "PORTO ALEGRE", 76},    {"SANTIAGO - CHILE", "SANTIAGO", 152},
    };
    for (const auto& c : casos) {
        const int esperado = entero(QStringLiteral("select codigo from TR600098 where upper(nombre) = '%1' and pais = %2")
                                        .arg(QLatin1String(c.ciudad))
                                        .arg(c.pais));
        EXPECT_GT(esperado, 0) << c.ciudad;
        EXPECT_EQ(ciudades.doy_codigo(QLatin1String(c.lugar)), esperado) << c.lugar;
    }
}

TEST_P(Migracion_, ManifiestosConSusEstadosLugaresYConocimientos)
{
    version_anterior();
    migro();
    // M0003's company does not exist: it is not saved.
    EXPECT_EQ(ordenadas(filas(QStringLiteral(
                  "select m.numero, m.numero_dna, coalesce(m.numerado, 0), m.estado, m.tipo, m.tipo_transp, m.tipo_reg, "
                  "e.nombre, c.matricula, s.matricula, upper(p.nombre), upper(d.nombre), m.aduana_ingreso, "
                  "m.aduana_partida, m.deposito, m.pais_origen, m.pais_destino, m.modificado, m.fecha_cruce "
                  "from TR600007 m left join TR600110 e on e.codigo = m.empresa "
                  "left join TR600005 c on c.codigo = m.camion left join TR600011 s on s.codigo = m.semi "
                  "left join TR600098 p on p.codigo = m.ciudad_partida left join TR600098 d on d.codigo = m.ciudad_destino"))),
              (QStringList{
                  "UY1006M0001|1234|1|3|1|3|A|TRANSUR S.A.|SBA1234|STA1234|MONTEVIDEO|BUENOS AIRES|1|2|0101|858|32|1|20230502",
                  "UY1006M0002||0|1|1|3|M|TRANSUR S.A.|SBB5678||MONTEVIDEO|BUENOS AIRES|3|0|0301|858|32|0|20230503",
                  "UY1006M0004||0|0|0|3||TRANSUR S.A.|SBA1234||RIVERA|PORTO ALEGRE|0|4|0401|858|76|1|20230505",
              }));
    // The waybills of a numbered manifest get their order numbers in the order they first
    // appear; those of a manifest not numbered get none and the new-entry code. Each points at
    // the first copy of its waybill.
    const int uy = primer_crt("UY1006A0001");
    EXPECT_EQ(filas(QStringLiteral("select m.numero, e.numero_dna, e.operacion, w.numero, e.cod_crt from TR600008 e, "
                                   "TR600007 m, TR600004 w where m.codigo = e.codigo and w.codigo = e.cod_crt "
                                   "order by m.numero, e.orden")),
              (QStringList{QStringLiteral("UY1006M0001|1|A|AR0002|%1").arg(primer_crt("AR0002")),
                           QStringLiteral("UY1006M0001|2|A|UY1006A0001|%1").arg(uy),
                           QStringLiteral("UY1006M0002|0|A|UY1006A0001|%1").arg(uy)}));
    EXPECT_EQ(ordenadas(filas(QStringLiteral(
                  "select m.numero, w.numero, a.linea, a.bultos, a.valor, a.pesobruto, a.numerado from TR600009 a, "
                  "TR600007 m, TR600004 w where m.codigo = a.codigo and w.codigo = a.cod_crt"))),
              (QStringList{"UY1006M0001|AR0002|1|1|100|50|1", "UY1006M0001|UY1006A0001|1|6|600|300|1",
                           "UY1006M0001|UY1006A0001|2|2|800|320|1", "UY1006M0002|UY1006A0001|1|4|400|200|0"}));
}

TEST_P(Migracion_, SaldosDeLasLineasSegunLoQueLlevanLosManifiestos)
{
    version_anterior();
    migro();
    // Line 1 of the carried copy travels whole on two manifests (6 + 4 of 10): no balance left;
    // line 2 carries 2 of 5. The other copies are on no manifest.
    const int uy = primer_crt("UY1006A0001");
    EXPECT_EQ(filas(QStringLiteral("select linea, saldo from TR600003 where numero = %1 order by linea").arg(uy)),
              (QStringList{"1|0", "2|1"}));
    EXPECT_EQ(ordenadas(filas(QStringLiteral("select linea, saldo from TR600003 where numero <> %1").arg(uy))),
              (QStringList{"1|1", "1|1", "2|1", "2|1"}));
}

TEST_P(Migracion_, AvisaElAvanceParteAParte)
{
    version_anterior();
    migro();
    struct Parte { const char* tabla; int indice; bool con_tiempo; };
    const Parte esperadas[] = {
        {"Clientes", 1, false},      {"Propietarios", 2, false},  {"Choferes", 3, false},
        {"Semis y Acoplados", 4, false}, {"Camiones", 5, false},  {"Empresas", 6, false},
        {"Numeraciones", 6, false},  {"Conocimientos", 7, true},  {"Ciudades", 8, false},
        {"Manifiestos", 9, true},    {"Actualizando Saldos...", 9, true},
    };
    std::vector<QString> vistas;
    for (const auto& a : avances) {
        EXPECT_EQ(a.total_tablas, 11);
        EXPECT_LE(a.registro, a.total_registros) << a.tabla.toStdString();
        if (vistas.empty() || vistas.back() != a.tabla)
            vistas.push_back(a.tabla);
    }
    ASSERT_EQ(vistas.size(), std::size(esperadas));
    for (size_t i = 0; i < vistas.size(); ++i) {
        EXPECT_EQ(vistas[i], QLatin1String(esperadas[i].tabla));
        for (const auto& a : avances) {
            if (a.tabla != vistas[i])
                continue;
            EXPECT_EQ(a.indice_tabla, esperadas[i].indice) << esperadas[i].tabla;
            if (!esperadas[i].con_tiempo) {
                EXPECT_EQ(a.segundos_restantes, 0) << esperadas[i].tabla;
            }
        }
    }
    // Every record of the customers' read is reported, the last one as the whole read.
    const auto ultimo_cliente = std::find_if(avances.rbegin(), avances.rend(),
                                             [](const AvanceMigracion& a) { return a.tabla == QLatin1String("Clientes"); });
    ASSERT_NE(ultimo_cliente, avances.rend());
    EXPECT_EQ(ultimo_cliente->registro, 3);
    EXPECT_EQ(ultimo_cliente->total_registros, 3);
}

TEST_P(Migracion_, LoQueFaltaDeLaVersionAnteriorQuedaVacioYLaCopiaSigue)
{
    // Customers without the optional columns; no drivers table and no numbering table.
    ejecuto({
        QStringLiteral("create table TR000001 (nombre varchar(240), domicilio varchar(240), tipo_doc integer, "
                       "nro_doc varchar(30))"),
        QStringLiteral("insert into TR000001 values ('Sin Datos', 'Calle 3', 0, '11')"),
        QStringLiteral("insert into TR000001 values ('Con Documento', 'Calle 4', 2, '22')"),
    });
    propietarios_anteriores();
    semis_anteriores();
    camiones_anteriores();
    empresas_anteriores();
    conocimientos_anteriores();
    manifiestos_anteriores();
    migro();
    EXPECT_EQ(ordenadas(filas(QStringLiteral(
                  "select c.nombre, c.pais, t.telefono2, t.fax, t.ciunom, t.mail, t.contacto, t.facturacion "
                  "from iclientes c, TR600001 t where t.codigo = c.codigo"))),
              (QStringList{"Con Documento|858||||||0", "Sin Datos|0||||||0"}));
    EXPECT_EQ(cuento(QStringLiteral("TR600028")), 0);
    EXPECT_EQ(texto(QStringLiteral("select chofer from TR600005 where matricula = 'SBA1234'")), QStringLiteral("0"));
    EXPECT_EQ(cuento(QStringLiteral("TR600018")), 0);
    // The parts after them were copied.
    EXPECT_EQ(cuento(QStringLiteral("TR600110")), 2);
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 3);
}

TEST_P(Migracion_, UnaInstalacionNuevaNoMigraYLoDiceEnElLog)
{
    arranco();
    ASSERT_TRUE(gl_clientes->se_creo_tabla);
    EXPECT_EQ(estado_migracion(*gl_db_mic), EstadoMigracion::SinVersionAnterior);
    EXPECT_FALSE(hay_migracion_pendiente(*gl_db_mic));
    EXPECT_TRUE(log_tiene(QStringLiteral("Migracion omitida: no hay datos de la version anterior")));
    EXPECT_TRUE(grabador.mensajes.empty());
}

TEST_P(Migracion_, DatosActualesNoSeBorranSinPreguntar)
{
    version_anterior();
    arranco();
    // Current data: a waybill, and a numbering row and a category of company 1.
    ejecuto({
        QStringLiteral("insert into TR600004 (codigo, numero, empresa) values (7, 'ACTUAL-1', 1)"),
        QStringLiteral("insert into TR600018 (codigo, pais, mic, crt, formato_mic, formato_crt) "
                       "values (1, 600, 5, 5, 'PY@##', 'PY@##')"),
        QStringLiteral("insert into TR600111 (id_empresa, id_categoria) values (1, 1)"),
    });
    EXPECT_EQ(estado_migracion(*gl_db_mic), EstadoMigracion::ConDatosActuales);

    grabador.respondo({false});
    EXPECT_FALSE(hay_migracion_pendiente(*gl_db_mic));
    ASSERT_EQ(grabador.textos(TipoMensaje::Advertencia).size(), 1u);
    EXPECT_TRUE(log_tiene(QStringLiteral("Migracion omitida: la base de datos ya tiene datos")));
    EXPECT_EQ(cuento(QStringLiteral("TR600004")), 1);
    EXPECT_EQ(cuento(QStringLiteral("TR600018")), 1);

    // Accepted: the current data go, with the rows kept under their keys, and the copy fills
    // the tables as on an empty database.
    grabador.respondo({true});
    ASSERT_TRUE(hay_migracion_pendiente(*gl_db_mic));
    Migracion m(*gl_db_mic, *gl_db_dna);
    m.migro_tablas();
    EXPECT_EQ(cuento(QStringLiteral("TR600004"), QStringLiteral("numero = 'ACTUAL-1'")), 0);
    EXPECT_EQ(ordenadas(filas(QStringLiteral("select pais, formato_mic from TR600018"))),
              (QStringList{"32|UY1006@00##", "76|UY1006BR@00##"}));
    EXPECT_EQ(ordenadas(filas(QStringLiteral("select id_categoria from TR600111"))), (QStringList{"3", "3"}));
}

// An error in the middle of a part: the part's tables are as before its copy, the parts copied
// before it stay, the user reads the error naming the part, and start-up goes on.
void Migracion_::copia_con_error(const QString& sentencia, const char* parte, std::initializer_list<const char*> vacias,
                                 std::initializer_list<const char*> llenas)
{
    version_anterior();
    ejecuto(sentencia);
    arranco();
    ASSERT_TRUE(hay_migracion_pendiente(*gl_db_mic));
    gl_migracion_pendiente = true;
    EXPECT_FALSE(migracion_de_datos(*gl_db_mic, *gl_db_dna));
    const auto errores = grabador.textos(TipoMensaje::Error);
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_TRUE(errores.front().contains(QLatin1String(parte))) << errores.front().toStdString();
    EXPECT_TRUE(log_tiene(QStringLiteral("Migracion con errores")));
    EXPECT_FALSE(log_tiene(QStringLiteral("Migracion Ok")));
    EXPECT_FALSE(gl_migracion_pendiente);
    for (const char* tabla : vacias)
        EXPECT_EQ(cuento(QLatin1String(tabla)), 0) << tabla;
    for (const char* tabla : llenas)
        EXPECT_GT(cuento(QLatin1String(tabla)), 0) << tabla;
}

TEST_P(Migracion_, UnErrorEnLasEmpresasLasDejaComoAntes)
{
    // A P.O. box of more than 4 characters: the company is refused before any SQL runs.
    copia_con_error(QStringLiteral("insert into TR000010 values ('Zeta', 'URUGUAY', 'Z', 2, '1', 3, '2', 'DEMASIADO')"),
                    "Empresas", {"TR600110", "TR600111", "TR600010", "TR600018", "TR600004", "TR600007"},
                    {"TR600001", "TR600006", "TR600028", "TR600011", "TR600005"});
}

TEST_P(Migracion_, UnErrorEnLosManifiestosLosDejaComoAntes)
{
    // A manifest number of more than 50 characters.
    copia_con_error(QStringLiteral("insert into tr000007 values ('UY%1', 'Transur S.A.', 0, 1, 3, '2023-05-02', 'A', "
                                   "'SBA1234', '', 'RIVERA', 'RIVERA', 1, 2, 858, 0, 1)")
                        .arg(QString(53, QLatin1Char('9'))),
                    "Manifiestos", {"TR600007", "TR600008", "TR600009"},
                    {"TR600001", "TR600110", "TR600018", "TR600004", "TR600003", "TR600098"});
}

TEST_P(Migracion_, SinVentanaLaCopiaTerminaYLoDiceEnElLog)
{
    version_anterior();
    arranco();
    gl_migracion_pendiente = true;
    EXPECT_TRUE(migracion_de_datos(*gl_db_mic, *gl_db_dna));
    EXPECT_TRUE(log_tiene(QStringLiteral("Migracion Ok")));
    EXPECT_FALSE(gl_migracion_pendiente);
    EXPECT_TRUE(grabador.mensajes.empty());
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 3);
    // No number repeats: a company's manifest numbers are kept unique by the database again.
    EXPECT_TRUE(esquema::existe_nombre(*gl_db_mic, QStringLiteral("TR600007X02")));
}

// The previous version let a company hold one manifest number twice (here under two spellings of
// the company's name, which are one company now): every manifest is copied, the clerk reads which
// numbers repeat in Spanish, as every start says it, and the database leaves the numbers' unique
// index out until they are resolved.
TEST_P(Migracion_, NumerosRepetidosSeCopianTodosYSeAvisanEnCastellano)
{
    version_anterior();
    ejecuto(QStringLiteral("insert into tr000007 values ('UY1006M0002', 'transur s.a.', 0, 1, 3, '2023-05-06', 'A', "
                           "'SBB5678', '', 'MONTEVIDEO', 'Buenos Aires', 3, 0, 32, 0, 1)"));
    arranco();
    gl_migracion_pendiente = true;
    EXPECT_TRUE(migracion_de_datos(*gl_db_mic, *gl_db_dna));
    EXPECT_TRUE(log_tiene(QStringLiteral("Migracion Ok")));
    EXPECT_TRUE(grabador.textos(TipoMensaje::Error).empty()) << grabador.textos(TipoMensaje::Error).front().toStdString();
    EXPECT_EQ(filas(QStringLiteral("select m.numero, e.nombre, m.fecha_cruce from TR600007 m, TR600110 e "
                                   "where e.codigo = m.empresa and m.numero = 'UY1006M0002' order by m.fecha_cruce")),
              (QStringList{"UY1006M0002|TRANSUR S.A.|20230503", "UY1006M0002|TRANSUR S.A.|20230506"}));
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 4);
    EXPECT_EQ(grabador.textos(TipoMensaje::Informacion),
              (std::vector<QString>{QStringLiteral(
                  "Hay manifiestos con el mismo número en una misma empresa: UY1006M0002 (empresa TRANSUR S.A.: 2 "
                  "manifiestos). Se conservan todos. Cambie el número de los repetidos; cuando no quede ninguno, la "
                  "base de datos no aceptará un número repetido.")}));
    EXPECT_FALSE(esquema::existe_nombre(*gl_db_mic, QStringLiteral("TR600007X02")));
}

TEST_P(Migracion_, LaBaseMigradaLlegaAlNivelActualConLasActualizaciones)
{
    version_anterior();
    migro();
    // The start-up work that follows the copy: the configuration and the numbered upgrades.
    t->cons_act = std::make_unique<TVtxQuery>(*gl_db_mic);
    t->cons_act1 = std::make_unique<TVtxQuery>(*gl_db_mic);
    t->cons_act_exec = std::make_unique<TVtxQuery>(*gl_db_mic);
    gl_config->cargo();
    t->ult_act = t->doy_ultima_actualizacion();
    for (int n = 16; n <= 80; ++n) {
        if (t->ult_act == n - 1) {
            ASSERT_NO_THROW(t->ejecutarActualizacion(n, true)) << "paso " << n;
        }
    }
    EXPECT_EQ(entero(QStringLiteral("select drav_0 from config01")), 80);
    EXPECT_EQ(cuento(QStringLiteral("TR600007")), 3);
    EXPECT_EQ(cuento(QStringLiteral("TR600110")), 2);
    EXPECT_GE(cuento(QStringLiteral("TR600004"), QStringLiteral("numero = 'UY1006A0001'")), 1);
}

INSTANCIO_MOTORES(Migracion_);
