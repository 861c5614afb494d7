// A stored manifest of 50 CRTs and 200 allocated lines loaded, opened in the manifest editor
// offscreen and saved through "Aceptar" (its checks, its copy and its one-transaction save),
// against the least a correct program does for it: the manifest's rows read raw in one read
// transaction, the editor's window filled with the manifest and the rows written back raw in one
// write transaction. Runs on SQLite (temporary files) and, when DRAVOLT_TEST_PG_DSN is set, on
// PostgreSQL (a schema of its own) with the reference database on SQLite. Prints times and the
// ratio.
// Until December 2026 the floor was the load and the save alone, with no window: but the clerk
// sees the manifest in the editor before "Aceptar", so a correct program fills a window with it.
// The floor now fills a window of plain controls made once before the timing (bench/
// ventana_piso.h: as many fields, combo boxes and grids as the editor holds, given the texts,
// lists and rows the editor showed for this manifest); the editor's window is not shown in
// either measure. The program's editor is the one its window keeps between manifests (made
// once, cleared and filled again for each), as the main window's commands open it.
// The floor's reads and writes were the manifest object's own load and save (mic::cargo,
// mic::salvo), the program's code rather than the least work. They are now raw (bench/
// piso_crudo.h: on SQLite statements prepared once on SQLite's own handle, on PostgreSQL
// multi-row INSERTs of 100): the header's columns, the CRTs with their numbers, the lines, the
// line-container links, the seals, the countries of passage, the containers, the CRTs' images
// and the authorized operators read in one read transaction; then in one write transaction the
// number checked against the company's other manifests, the allocations stored for the
// manifest read again (the CRT lines' balance marks stay right only while they are what the
// manifest carries, which the floor checks), the header updated and the rows of every table that
// has any replaced. After the timing the manifest's rows are counted against what the program's
// save left: the benchmark stops when they differ.
// The floor's window was given the lists and the lines' descriptions the editor had shown, read
// by nobody: lighter than a correct program, which reads them for every manifest it opens (a
// kept list could miss another desk's new truck or CRT). The floor now reads them after the
// manifest's rows, each list once, through statements prepared once: the trucks, trailers,
// drivers, own companies, companies and CRTs with a balance, the cities of the two countries,
// the customs offices and their places, the transport types and the descriptions of the CRTs'
// lines. Of the customs offices it read the local country's alone, while the editor offers the
// country of destination's for its offices of entry and destination: it reads those too now.
// On PostgreSQL the floor's save now takes the locks the program's "Aceptar" takes: the
// company's manifest numbering and the manifests' key allocation (advisory locks, in the message
// of the number check), the header's row (its update, now before the allocations' read) and the
// CRTs' rows in key order (in the message that reads the allocations). It took none.
#include "bloqueos_piso.h"
#include "entorno_bench.h"
#include "manifiesto_bench.h"
#include "piso_crudo.h"
#include "ventana_piso.h"

#include "app/objetos.h"
#include "mic/forms/frm_manifiestos.h"
#include "parties/te_chofer.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"
#include "parties/te_tipo_transp.h"
#include "reference/obj_paises.h"
#include "reference/te_aduanas.h"
#include "reference/te_ciudades.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <set>
#include <tuple>
#include <cstdio>

using namespace dravolt;

namespace {

constexpr int kVeces = 5;

int ciudad(const QString& nombre, int pais)
{
    gl_ciudades->inicializo();
    gl_ciudades->Nombre = nombre;
    gl_ciudades->Pais = pais;
    gl_ciudades->SalvoCiudad();
    return gl_ciudades->Codigo;
}

// The manifest with a header every check of the editor accepts; its key.
int preparo_editor(DBConn& db, DBConn& dna)
{
    bench::preparo(db);
    gl_semis = std::make_unique<semis>(db);
    gl_chofer = std::make_unique<chofer>(db);
    gl_propietarios = std::make_unique<propietarios>(db);
    gl_ciudades = std::make_unique<Ciudades>(db);
    gl_paises = std::make_unique<TPaises>(dna, QString());
    gl_aduanas = std::make_unique<aduanas>(dna, db);
    gl_lugar_operativo = std::make_unique<lugar_operativo>(dna);
    gl_tipo_transp = std::make_unique<tipo_transp>(dna);
    // An own company as the company form saves it (the editor lists only those).
    gl_empresa->inicializo();
    gl_empresa->nombre = QStringLiteral("TRANSPORTES DEL SUR");
    gl_empresa->pais = 858;
    gl_empresa->tipo_doc = 2;
    gl_empresa->nro_doc = QStringLiteral("210000000019");
    gl_empresa->salvo();
    const int empresa_propia = gl_empresa->codigo;
    gl_propietarios->inicializo();
    gl_propietarios->nombre = QStringLiteral("PROPIETARIO");
    gl_propietarios->salvo();
    gl_chofer->inicializo();
    gl_chofer->nombre = QStringLiteral("CHOFER");
    gl_chofer->pais = 858;
    gl_chofer->salvo();
    db.ejecuto(QStringLiteral("update TR600005 set propietario = %1, chofer = %2 where codigo = 1")
                   .arg(gl_propietarios->codigo)
                   .arg(gl_chofer->Codigo));
    const int montevideo = ciudad(QStringLiteral("MONTEVIDEO"), 858);
    const int buenos_aires = ciudad(QStringLiteral("BUENOS AIRES"), 32);
    mic& m = *gl_mic;
    bench::armo_manifiesto(m);
    m.empresa = empresa_propia;
    m.tipo = 1;
    m.tipo_transp = 0;
    m.pais_origen = 858;
    m.pais_destino = 32;
    m.ciudad_partida = m.ciudad_salida = montevideo;
    m.ciudad_destino = m.ciudad_entrada = buenos_aires;
    m.aduana_partida = 6;
    m.aduana_entrada = 102;
    m.lugar_op_entrada = 17;
    m.aduana_destino = 103;
    m.lugar_op_destino = 18;
    m.chofer = gl_chofer->Codigo;
    m.dias = 2;
    m.ruta1 = QStringLiteral("MONTEVIDEO - URUGUAY - BUENOS AIRES - ARGENTINA");
    m.salvo(false);
    return m.id();
}

// A table of the manifest's rows as the floor reads and writes them: the key's column, the
// columns kept, and the order they are read in.
struct TablaMic {
    const char* tabla;
    const char* clave;
    const char* columnas;
    const char* orden;
};
constexpr TablaMic kTablasMic[] = {
    {"TR600009", "codigo", "orden,cod_crt,linea,valor,bultos,pesobruto,monto_flete,monto_seguro,operacion,numerado,tipobulto",
     "cod_crt, orden"},
    {"TR600019", "codigo", "conocimiento,linea,contenedor,operacion,bultos,numerado", "conocimiento, linea, contenedor"},
    {"TR600013", "codigo", "orden,precinto", "orden"},
    {"TR600016", "codigo", "orden,pais,ciudad_entrada,aduana_entrada,lugar_entrada,ciudad_salida,aduana_salida,lugar_salida,"
                           "operacion,numerado", "orden"},
    {"TR600015", "codigo", "orden,numero,calificador,peso,tamano,lleno,precinto1,precinto2,precinto3,precinto4,precinto5,"
                           "precinto6,precinto7,precinto8,precinto9,operacion", "orden"},
    {"TR600128", "mic", "crt,orden,imagen,secuencial,operacion", "crt, orden"},
    {"DUA00207", "cod", "orden,pais,idfiscal,rol,operacion,numerado", "orden"},
};
constexpr const char* kCabezalMic =
    "numero,tipo,tipo_transp,estado,empresa,numero_dna,deposito,fecha_manif,fecha_cruce,fecha_llegada,fecha_emision,dias,"
    "tipo_reg,observaciones,camion,semi,transito,modificado,oficializaweb,ciudad_partida,ciudad_destino,ciudad_salida,"
    "ciudad_entrada,aduana_ingreso,aduana_partida,aduana_entrada,aduana_destino,lugar_op_entrada,lugar_op_destino,"
    "pais_origen,pais_destino,oficializacion,mic_aut,lastre_aut,lastre,ruta1,ruta2,ruta3,celular,tipo_doc_pre,"
    "tipo_transp_doc_pre,tipo_mic_doc_pre,nro_mic_doc_pre,depo_mic_doc_pre,fecha_mic_doc_pre,gex_doc_pre,chofer,"
    "segundoChofer,cantidadPasajeros";
constexpr const char* kCrtsMic = "orden,cod_crt,numero_dna,imagen,sec_imagen,imagen_num,sec_imagen_num,operacion";

struct MicCrudo {
    bench::Fila cabezal;
    bench::Filas crts;   // kCrtsMic, then the CRT's number
    std::vector<bench::Filas> tablas;   // one per kTablasMic
};

QString columnas(const char* lista)
{
    return QString::fromLatin1(lista);
}

void leo_mic_crudo(bench::Crudo& c, int cod, MicCrudo& x)
{
    const bench::Fila clave{bench::Valor::entero(cod)};
    c.empiezo_lectura();
    try {
        bench::Filas cab = c.leo(QStringLiteral("select ") + columnas(kCabezalMic) + QStringLiteral(" from TR600007 where codigo = ?"),
                                 clave);
        if (cab.empty())
            throw ErrorBase(QStringLiteral("no se leyó el manifiesto"));
        x.cabezal = std::move(cab[0]);
        x.crts = c.leo(QStringLiteral("select a.") + columnas(kCrtsMic).replace(QLatin1Char(','), QStringLiteral(",a."))
                           + QStringLiteral(", c.numero from TR600008 a left join TR600004 c on c.codigo = a.cod_crt "
                                            "where a.codigo = ? order by a.orden"),
                       clave);
        x.tablas.clear();
        for (const TablaMic& t : kTablasMic)
            x.tablas.push_back(c.leo(QStringLiteral("select %1 from %2 where %3 = ? order by %4")
                                         .arg(columnas(t.columnas), QLatin1String(t.tabla), QLatin1String(t.clave),
                                              QLatin1String(t.orden)),
                                     clave));
        c.confirmo();
    } catch (...) {
        c.deshago();
        throw;
    }
}

// A header column's value by its name.
const bench::Valor& del_cabezal(const MicCrudo& x, const char* nombre)
{
    static const QStringList nombres = columnas(kCabezalMic).split(QLatin1Char(','));
    return x.cabezal.at(static_cast<size_t>(nombres.indexOf(QLatin1String(nombre))));
}

// The lists the editor's window offers and the lines' descriptions its grid shows, read for the
// manifest just read, each once: the main database's trucks, trailers, drivers, own companies,
// companies with CRTs with a balance, the manifest company's CRTs with a balance, the cities of
// the countries of origin and destination; the customs offices of the local country and of the
// country of destination, the company's own (main database) and the reference database's; the
// places of the two customs offices of entry and destination, and the transport types. Returns the rows read; the run stops when no description was read.
size_t leo_listas_crudo(bench::Crudo& c, bench::Crudo& ref, const MicCrudo& x)
{
    using bench::Valor;
    constexpr int kPaisLocal = 858;
    size_t filas = 0;
    const auto lista = [&filas](bench::Crudo& base, const QString& sql, const bench::Fila& parametros = {}) {
        const size_t n = base.leo(sql, parametros).size();
        filas += n;
        return n;
    };
    lista(c, QStringLiteral("select codigo, matricula from TR600005"));
    lista(c, QStringLiteral("select codigo, matricula from TR600011"));
    lista(c, QStringLiteral("select nombre, codigo from TR600028 order by nombre"));
    lista(c, QStringLiteral("select e.codigo, e.nombre from TR600110 e, TR600111 c where c.id_empresa = e.codigo "
                            "and c.id_categoria = 3 order by e.nombre"));
    lista(c, QStringLiteral("select e.codigo, e.nombre from TR600110 e, TR600004 c, TR600003 l where e.codigo = c.empresa "
                            "and l.numero = c.codigo and l.saldo = 1 group by e.codigo, e.nombre"));
    lista(c, QStringLiteral("select c.codigo, c.numero from TR600004 c, TR600003 l where c.codigo = l.numero "
                            "and c.empresa = ? and l.saldo = 1 group by c.codigo, c.numero order by c.numero"),
          {del_cabezal(x, "empresa")});
    const QString ciudades = QStringLiteral("select codigo, nombre from TR600098 where pais = ? order by nombre");
    lista(c, ciudades, {del_cabezal(x, "pais_origen")});
    if (del_cabezal(x, "pais_destino").i != del_cabezal(x, "pais_origen").i)
        lista(c, ciudades, {del_cabezal(x, "pais_destino")});
    // The customs offices, the reference's and the company's own: the local ones, and those of the
    // country of destination that the offices of entry and destination are chosen from.
    const QString propias = QStringLiteral("select codigo, nombre from TR600118 where pais = ?");
    const QString de_referencia = QStringLiteral("select codigo, nombre from DUA00002 where pais = ?");
    lista(c, propias, {Valor::entero(kPaisLocal)});
    lista(ref, de_referencia, {Valor::entero(kPaisLocal)});
    if (del_cabezal(x, "pais_destino").i != kPaisLocal) {
        lista(c, propias, {del_cabezal(x, "pais_destino")});
        lista(ref, de_referencia, {del_cabezal(x, "pais_destino")});
    }
    const QString lugares = QStringLiteral("select codigo, nombre from TR600099 where aduana = ? order by nombre");
    lista(ref, lugares, {del_cabezal(x, "aduana_entrada")});
    lista(ref, lugares, {del_cabezal(x, "aduana_destino")});
    lista(ref, QStringLiteral("select nombre, codigo from DUA00003 where drav = 1"));
    // The descriptions of the CRTs' lines, in one statement.
    bench::Fila crts;
    for (const bench::Fila& f : x.crts)
        crts.push_back(f[1]);
    QStringList marcas(static_cast<qsizetype>(crts.size()), QStringLiteral("?"));
    if (lista(c, QStringLiteral("select numero, linea, descripcion from TR600003 where numero in (%1)").arg(marcas.join(u',')),
              crts)
        == 0)
        throw ErrorBase(QStringLiteral("el piso no leyó las descripciones de las líneas"));
    return filas;
}

// Each allocation as (CRT, line, packages in thousandths).
std::multiset<std::tuple<qint64, qint64, long long>> asignaciones(const bench::Filas& filas, size_t crt, size_t linea,
                                                                  size_t bultos)
{
    std::multiset<std::tuple<qint64, qint64, long long>> r;
    for (const bench::Fila& f : filas)
        r.insert({f[crt].i, f[linea].i, std::llround(f[bultos].numero() * 1000.0)});
    return r;
}

void reescribo_mic_crudo(bench::Crudo& c, const MicCrudo& x, int cod)
{
    using bench::Fila;
    using bench::Filas;
    using bench::Valor;
    static const QString actualizacion = QStringLiteral("update TR600007 set ")
                                         + columnas(kCabezalMic).replace(QLatin1Char(','), QStringLiteral("=?, "))
                                         + QStringLiteral("=? where codigo = ?");
    const Valor clave = Valor::entero(cod);
    c.empiezo_escritura();
    try {
        // No other manifest of the company holds the number (the editor's check), read after the
        // locks the program's check takes on a server, in the same message: the company's
        // manifest numbering and the manifests' key allocation.
        if (!c.leo_tras({bench::sentencia_bloqueos({QStringLiteral("mic.numero.%1").arg(static_cast<qint64>(x.cabezal[4].numero())),
                                                     nombre_bloqueo_claves(QStringLiteral("TR600007"))})},
                        QStringLiteral("select 1 from TR600007 where numero = ? and empresa = ? and codigo <> ?"),
                        {x.cabezal[0], x.cabezal[4], clave})
                 .empty())
            throw ErrorBase(QStringLiteral("el número del manifiesto ya existe para esa empresa"));
        // The header first (its row held from here on), then the CRTs held by their rows, in key
        // order, in the message that reads the allocations stored now: the lines' balance marks
        // need no change while they are the ones the manifest carries.
        Fila cabezal = x.cabezal;
        cabezal.push_back(clave);
        c.ejecuto(actualizacion, cabezal);
        QList<int> codigos_crt;
        for (const Fila& f : x.crts)
            codigos_crt << static_cast<int>(f[1].numero());
        const Filas guardadas = c.leo_tras({bench::sentencia_filas(QStringLiteral("TR600004"), QStringLiteral("codigo"), codigos_crt)},
                                           QStringLiteral("select cod_crt, linea, bultos from TR600009 where codigo = ?"), {clave});
        if (asignaciones(guardadas, 0, 1, 2) != asignaciones(x.tablas[0], 1, 2, 4))
            throw ErrorBase(QStringLiteral("las asignaciones del manifiesto cambiaron"));
        c.ejecuto(QStringLiteral("delete from TR600008 where codigo = ?"), {clave});
        Filas crts;
        crts.reserve(x.crts.size());
        for (const Fila& f : x.crts) {
            Fila g{clave};
            g.insert(g.end(), f.begin(), f.end() - 1);
            crts.push_back(std::move(g));
        }
        c.inserto(QStringLiteral("TR600008"), (QStringLiteral("codigo,") + columnas(kCrtsMic)).split(QLatin1Char(',')), crts);
        for (size_t i = 0; i < std::size(kTablasMic); ++i) {
            const TablaMic& t = kTablasMic[i];
            if (x.tablas[i].empty() && i != 0)
                continue;   // none stored, none to write
            c.ejecuto(QStringLiteral("delete from %1 where %2 = ?").arg(QLatin1String(t.tabla), QLatin1String(t.clave)), {clave});
            Filas filas;
            filas.reserve(x.tablas[i].size());
            for (const Fila& f : x.tablas[i]) {
                Fila g{clave};
                g.insert(g.end(), f.begin(), f.end());
                filas.push_back(std::move(g));
            }
            c.inserto(QLatin1String(t.tabla), (QLatin1String(t.clave) + QLatin1Char(',') + columnas(t.columnas)).split(QLatin1Char(',')),
                      filas);
        }
        c.confirmo();
    } catch (...) {
        c.deshago();
        throw;
    }
}

// The rows of the manifest of key `cod` in every table of its own.
qint64 filas_de_mic(bench::Crudo& c, int cod)
{
    qint64 n = c.cuento(QStringLiteral("TR600008"), QStringLiteral("codigo"), cod);
    for (const TablaMic& t : kTablasMic)
        n += c.cuento(QLatin1String(t.tabla), QLatin1String(t.clave), cod);
    return n;
}

double minimo(const std::function<void()>& paso, const char* nombre)
{
    double mejor = 1e9;
    for (int i = 0; i < kVeces; ++i) {
        QElapsedTimer t;
        t.start();
        bench::Tramo tramo(nombre);
        paso();
        tramo.termino();
        mejor = std::min(mejor, t.nsecsElapsed() / 1e9);
    }
    return mejor;
}

void mido(const char* motor, DBConn& db, DBConn& dna)
{
    const int cod = preparo_editor(db, dna);
    bool fallo = false;
    QWidget principal;   // the editor is kept by its window for the next manifest, as the program's
    const double p = minimo([&] {
        gl_mic->cargo(cod);
        TFrm_Manifiestos* f = TFrm_Manifiestos::guardado(&principal);
        f->alta = false;
        f->Cargo_form();
        f->okClick();
        fallo = fallo || f->result() != QDialog::Accepted;
    }, "programa");
    if (fallo)
        std::fprintf(stderr, "%s: el editor no guardó el manifiesto\n", motor);
    // What the editor shows for this manifest, taken once.
    gl_mic->cargo(cod);
    std::unique_ptr<bench::VentanaPiso> piso;
    {
        TFrm_Manifiestos f;
        f.alta = false;
        f.Cargo_form();
        piso = std::make_unique<bench::VentanaPiso>(f);
    }
    const qint64 del_programa = [&] {
        bench::Crudo bd(db.base());
        return filas_de_mic(bd, cod);
    }();
    double c = 0;
    {
        bench::Crudo bd(db.base());
        bench::Crudo ref(dna.base());
        MicCrudo leido;
        c = minimo([&] {
            leo_mic_crudo(bd, cod, leido);
            leo_listas_crudo(bd, ref, leido);
            piso->lleno();
            reescribo_mic_crudo(bd, leido, cod);
        }, "piso");
        // The floor wrote what the program wrote.
        const qint64 del_piso = filas_de_mic(bd, cod);
        if (del_piso != del_programa || del_piso == 0)
            throw ErrorBase(QStringLiteral("%1: el piso escribió %2 filas y el programa %3")
                                .arg(QLatin1String(motor))
                                .arg(del_piso)
                                .arg(del_programa));
    }
    std::printf("%-10s manifiesto de %d CRTs y %d lineas: editor %8.1f ms  lectura+ventana+escritura crudas %8.1f ms  relación %.2f (meta <= 1.5)\n",
                motor, bench::kCrts, bench::kCrts * bench::kLineasPorCrt, p * 1e3, c * 1e3, p / c);
    bench::resumen("aceptar el editor de manifiesto", motor, p, c);
    libero_objetos();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::corro_con_referencia("bench_aceptar_editor_mic", mido);
}
