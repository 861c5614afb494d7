// Applying a fully accepted customs answer (the header, 50 CRTs and 200 lines) to its manifest,
// against the least an apply must do in the same run, in one transaction: read the answer's
// records (a plain XML stream read of every record's type, code and references), read the stored
// manifest (its header, its CRTs with their numbers and its lines, each value read), clear its
// stored errors, and write what the answer changes: the header's customs number and state, each
// CRT's customs number and each line's numbered mark, the CRTs' and lines' updates in batches of
// up to 100 rows (one statement joining a list of values: the fewest statements). Runs on SQLite
// (a temporary file) and, when DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (a schema of its own).
// Prints the fastest of the runs of each, taken in turn, and the ratio (goal: at most 2).
// The floor used to be the whole save alone (SQLite 3.0-3.1 against it), and then the program's
// own load and save after reading the answer (1.0-1.4): the program's code, which says what an
// apply costs against a load and a save, not how near it is to the least work.
// On PostgreSQL the floor now holds the manifest's CRTs by their rows (SELECT ... FOR UPDATE in
// key order, in the message of the errors' delete), as the program's apply holds them before
// writing their lines' allocations; it held none (bench/bloqueos_piso.h).
#include "bloqueos_piso.h"
#include "entorno_bench.h"

#include "app/contextos.h"
#include "app/objetos.h"

#include "database/dbobj.h"
#include "database/transaccion.h"
#include "crt/te_crt.h"
#include "customs/envio_dna.h"
#include "mic/te_mic.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_empresa.h"
#include "parties/te_representante.h"
#include "parties/te_semis.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace dravolt;

namespace {

constexpr int kCrts = 50;
constexpr int kLineasPorCrt = 4;

void tolerante(DBConn& db, const QString& s)
{
    intento(db, [&] { db.ejecuto(s); });
}

void preparo(DBConn& db)
{
    gl_crt = std::make_unique<crt>(db);
    gl_afectaciones_crt = std::make_unique<afectaciones_crt>(db);
    gl_mic = std::make_unique<mic>(db);
    gl_mic->uso_crt(gl_crt.get());
    gl_empresa = std::make_unique<empresa>(db);
    gl_camiones = std::make_unique<camiones>(db);
    gl_chofer = std::make_unique<chofer>(db);
    gl_semis = std::make_unique<semis>(db);
    gl_representante = std::make_unique<representante>(db);
    const char* sentencias[] = {
        "create table TR600015 (codigo integer, orden integer, numero varchar(17), operacion varchar(1), "
        "calificador varchar(3), tamano varchar(10), lleno integer, peso DOUBLE PRECISION, precinto1 varchar(15), "
        "precinto2 varchar(15), precinto3 varchar(15), precinto4 varchar(15), precinto5 varchar(15), "
        "precinto6 varchar(15), precinto7 varchar(15), precinto8 varchar(15), precinto9 varchar(15))",
        "create table TR600019 (codigo integer, conocimiento integer, linea integer, contenedor varchar(17), "
        "operacion varchar(1), bultos DOUBLE PRECISION, numerado integer)",
        "alter table TR600007 add celular varchar(20)", "alter table TR600007 add tipo_doc_pre varchar(2)",
        "alter table TR600007 add tipo_transp_doc_pre varchar(3)", "alter table TR600007 add tipo_mic_doc_pre varchar(2)",
        "alter table TR600007 add nro_mic_doc_pre varchar(20)", "alter table TR600007 add depo_mic_doc_pre varchar(4)",
        "alter table TR600007 add fecha_mic_doc_pre varchar(8)", "alter table TR600007 add gex_doc_pre varchar(16)",
    };
    for (const char* s : sentencias)
        tolerante(db, QString::fromLatin1(s));
    Transaccion tx(db);
    db.ejecuto(QStringLiteral("insert into TR600110 (codigo, nombre) values (1, 'TRANSPORTES SUR')"));
    db.ejecuto(QStringLiteral("insert into TR600005 (codigo, matricula) values (1, 'SAA1001')"));
    for (int c = 1; c <= kCrts; ++c) {
        db.ejecuto(QStringLiteral("insert into TR600004 (codigo, numero, empresa) values (%1, 'CRT-%1', 1)").arg(c));
        for (int l = 1; l <= kLineasPorCrt; ++l)
            db.ejecuto(QStringLiteral("insert into TR600003 (numero, linea, bultos, pesobruto, valor, saldo) values "
                                      "(%1, %2, 10, 100, 1000, 1)")
                           .arg(c)
                           .arg(l));
    }
    tx.commit();
    mic& m = *gl_mic;
    m.inicializo();
    m.numero = QStringLiteral("BENCH-1");
    m.empresa = 1;
    m.camion = 1;
    m.tipo_reg = QStringLiteral("A");
    for (int c = 1; c <= kCrts; ++c) {
        Mic_CRT& e = m.crts.agrego_crt(c);
        for (int l = 1; l <= kLineasPorCrt; ++l) {
            Mic_linea& x = e.lineas.agrego_linea(l);
            x.bultos = 5;
            x.pesobruto = 50;
            x.valor = 500;
            x.tipoBulto = QStringLiteral("CAJ");
        }
    }
    m.salvo(false);
}

QByteArray respuesta_aceptada()
{
    QStringList l{QStringLiteral("<DAERespuesta>"), QStringLiteral("<Respuestas>")};
    const auto registro = [&l](const QStringList& refs) {
        l << QStringLiteral("<Respuesta><Tipo>N</Tipo><Codigo>1450</Codigo><Descripcion>Aceptado</Descripcion><Ayuda/><Referencias>");
        for (int i = 0; i + 1 < refs.size(); i += 2)
            l << QStringLiteral("<Ref><Codigo>%1</Codigo><Valor>%2</Valor></Ref>").arg(refs[i], refs[i + 1]);
        l << QStringLiteral("</Referencias></Respuesta>");
    };
    registro({QStringLiteral("RespuestaTipo"), QStringLiteral("M"), QStringLiteral("ManifiestoNumero"), QStringLiteral("2024MAN1"),
              QStringLiteral("Recinto"), QStringLiteral("0001"), QStringLiteral("FechaArribo"), QStringLiteral("20240301")});
    for (int c = 1; c <= kCrts; ++c) {
        const QString crt = QStringLiteral("CRT-%1").arg(c);
        registro({QStringLiteral("RespuestaTipo"), QStringLiteral("C"), QStringLiteral("ConocimientoOriginalNumero"), crt,
                  QStringLiteral("ConocimientoNumeroDna"), QString::number(c)});
        for (int k = 1; k <= kLineasPorCrt; ++k)
            registro({QStringLiteral("RespuestaTipo"), QStringLiteral("L"), QStringLiteral("ConocimientoOriginalNumero"), crt,
                      QStringLiteral("LineaNumero"), QString::number(k)});
    }
    l << QStringLiteral("</Respuestas>") << QStringLiteral("</DAERespuesta>");
    return l.join(QStringLiteral("\r\n")).toUtf8();
}

// One record of the answer as the floor keeps it: its texts and the references it carries.
struct Registro {
    QString tipo, codigo, descripcion, ayuda;
    QHash<QString, QString> referencias;
};

// The answer's records read plainly: each record's texts (type, code, description, help) and its
// references kept, as an apply must before it writes anything.
std::vector<Registro> leo_respuesta(const QByteArray& respuesta)
{
    QXmlStreamReader x(respuesta);
    std::vector<Registro> registros;
    bool en_referencias = false;
    QString codigo_ref;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto nombre = x.name();
        if (nombre == QLatin1String("Respuesta")) {
            registros.emplace_back();
            en_referencias = false;
            continue;
        }
        if (registros.empty() || nombre == QLatin1String("Ref"))
            continue;
        if (nombre == QLatin1String("Referencias")) {
            en_referencias = true;
            continue;
        }
        Registro& r = registros.back();
        const QString texto = x.readElementText();
        if (en_referencias) {
            if (nombre == QLatin1String("Codigo"))
                codigo_ref = texto;
            else if (nombre == QLatin1String("Valor"))
                r.referencias.insert(codigo_ref, texto);
        } else if (nombre == QLatin1String("Tipo")) {
            r.tipo = texto;
        } else if (nombre == QLatin1String("Codigo")) {
            r.codigo = texto;
        } else if (nombre == QLatin1String("Descripcion")) {
            r.descripcion = texto;
        } else if (nombre == QLatin1String("Ayuda")) {
            r.ayuda = texto;
        }
    }
    return registros;
}

// Runs a prepared statement; a failure raises.
void corro(DBConn& db, QSqlQuery& q)
{
    if (!q.exec())
        throw db.error(q, q.lastQuery());
}

// The rows of `sentencia` (the manifest's key bound), each value read.
int leo_filas(DBConn& db, const QString& sentencia, int codigo, const std::function<void(const QSqlQuery&)>& fila = {})
{
    QSqlQuery q(db.base());
    q.setForwardOnly(true);
    q.prepare(sentencia);
    q.addBindValue(codigo);
    corro(db, q);
    const int columnas = q.record().count();
    int filas = 0;
    while (q.next()) {
        for (int i = 0; i < columnas; ++i)
            (void)q.value(i);
        if (fila)
            fila(q);
        ++filas;
    }
    return filas;
}

// Updates rows of `tabla` from `valores` (each row: the new values of `columnas`, then the
// values of `claves`) in statements of up to 100 rows joined to a list of values (`tipos`: each
// column's type), on both engines: the fewest statements that write those rows.
void actualizo_filas(DBConn& db, const QString& tabla, const QStringList& columnas, const QStringList& claves,
                     const QStringList& tipos, const std::vector<QVariantList>& valores)
{
    const QStringList todas = columnas + claves;
    QStringList marcas, nombres;
    for (int i = 0; i < todas.size(); ++i) {
        marcas << QStringLiteral("cast(? as %1)").arg(tipos[i]);
        nombres << QStringLiteral("column%1 as %2").arg(i + 1).arg(todas[i]);
    }
    const QString fila = QLatin1Char('(') + marcas.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList puestas, condiciones;
    for (const QString& c : columnas)
        puestas << c + QStringLiteral("=v.") + c;
    for (const QString& c : claves)
        condiciones << tabla + QLatin1Char('.') + c + QStringLiteral("=v.") + c;
    QSqlQuery q(db.base());
    int preparado = -1;
    for (size_t i = 0; i < valores.size(); i += 100) {
        const int cuantas = int(std::min<size_t>(valores.size() - i, 100));
        if (cuantas != preparado) {
            const QString filas = QStringLiteral("select ") + nombres.join(QLatin1Char(',')) + QStringLiteral(" from (values ")
                                  + QStringList(cuantas, fila).join(QLatin1Char(',')) + QStringLiteral(") as w");
            q.prepare(QStringLiteral("update ") + tabla + QStringLiteral(" set ") + puestas.join(QLatin1Char(','))
                      + QStringLiteral(" from (") + filas + QStringLiteral(") v where ") + condiciones.join(QStringLiteral(" and ")));
            preparado = cuantas;
        }
        int p = 0;
        for (int j = 0; j < cuantas; ++j)
            for (const QVariant& v : valores[i + size_t(j)])
                q.bindValue(p++, v);
        corro(db, q);
    }
}

// The least an apply of this answer does: the answer read, the stored manifest read, its errors
// cleared, and the header, CRT and line rows the answer numbers written, in one transaction.
void aplico_directo(DBConn& db, int codigo, const QByteArray& respuesta)
{
    const std::vector<Registro> registros = leo_respuesta(respuesta);
    if (registros.size() != size_t(1 + kCrts * (1 + kLineasPorCrt)))
        throw ErrorBase(QStringLiteral("respuesta mal leída"));
    Transaccion tx(db);
    QString tipo_reg;
    leo_filas(db, QStringLiteral("select * from TR600007 where codigo = ?"), codigo,
              [&](const QSqlQuery& q) { tipo_reg = q.value(QStringLiteral("tipo_reg")).toString(); });
    QHash<QString, int> crts;                 // CRT number -> key, of the manifest's CRTs
    leo_filas(db,
              QStringLiteral("select a.*, b.numero as numero_crt from TR600008 a left join TR600004 b on b.codigo = a.cod_crt "
                             "where a.codigo = ? order by a.orden"),
              codigo, [&](const QSqlQuery& q) { crts.insert(q.value(QStringLiteral("numero_crt")).toString(), q.value(2).toInt()); });
    if (leo_filas(db, QStringLiteral("select * from TR600009 where codigo = ? order by cod_crt, orden"), codigo)
        != kCrts * kLineasPorCrt)
        throw ErrorBase(QStringLiteral("líneas no leídas"));
    // On a server the manifest's CRTs are held by their rows, in key order, before their lines'
    // allocations are written, as every writer of those rows holds them: in the message of the
    // errors' delete.
    const QString borrado = QStringLiteral("delete from TR600012 where codigo = ?");
    QSqlQuery borro(db.base());
    borro.prepare(db.TipoMotor == QLatin1String("SQLITE")
                      ? borrado
                      : bench::un_mensaje({bench::sentencia_filas(QStringLiteral("TR600004"), QStringLiteral("codigo"), crts.values()),
                                           borrado}));
    borro.addBindValue(codigo);
    corro(db, borro);
    bench::filas_del_ultimo(borro);
    std::vector<QVariantList> crts_numerados, lineas_numeradas;
    QString numero_dna, recinto, arribo;
    for (const Registro& r : registros) {
        if (r.codigo != QLatin1String("1450"))
            continue;
        const QString tipo = r.referencias.value(QStringLiteral("RespuestaTipo"));
        if (tipo == QLatin1String("M") && tipo_reg == QLatin1String("A")) {
            numero_dna = r.referencias.value(QStringLiteral("ManifiestoNumero"));
            recinto = r.referencias.value(QStringLiteral("Recinto"));
            arribo = r.referencias.value(QStringLiteral("FechaArribo"));
        } else if (tipo == QLatin1String("C")) {
            crts_numerados.push_back({r.referencias.value(QStringLiteral("ConocimientoNumeroDna")).toInt(), QString(""), codigo,
                                      crts.value(r.referencias.value(QStringLiteral("ConocimientoOriginalNumero")))});
        } else if (tipo == QLatin1String("L")) {
            lineas_numeradas.push_back({1, QString(""), codigo, crts.value(r.referencias.value(QStringLiteral("ConocimientoOriginalNumero"))),
                                        r.referencias.value(QStringLiteral("LineaNumero")).toInt()});
        }
    }
    QSqlQuery cabezal(db.base());
    cabezal.prepare(QStringLiteral("update TR600007 set numerado=1, deposito=?, fecha_manif=?, numero_dna=?, estado=1, "
                                   "tipo_reg='', modificado=0 where codigo=?"));
    cabezal.addBindValue(recinto);
    cabezal.addBindValue(arribo);
    cabezal.addBindValue(numero_dna);
    cabezal.addBindValue(codigo);
    corro(db, cabezal);
    // Each CRT's customs number and each line's numbered mark, their pending operation cleared.
    const QString entero = QStringLiteral("integer");
    const QString texto = QStringLiteral("varchar");
    actualizo_filas(db, QStringLiteral("TR600008"), {QStringLiteral("numero_dna"), QStringLiteral("operacion")},
                    {QStringLiteral("codigo"), QStringLiteral("cod_crt")}, {entero, texto, entero, entero}, crts_numerados);
    actualizo_filas(db, QStringLiteral("TR600009"), {QStringLiteral("numerado"), QStringLiteral("operacion")},
                    {QStringLiteral("codigo"), QStringLiteral("cod_crt"), QStringLiteral("linea")},
                    {entero, texto, entero, entero, entero}, lineas_numeradas);
    tx.commit();
}

// What an apply leaves stored: the header's state and number, each CRT's number and operation,
// each line's mark and operation.
QString estado_guardado(DBConn& db, int codigo)
{
    QString e;
    for (const QString& s : {QStringLiteral("select numero_dna, estado, tipo_reg, numerado, modificado, deposito, fecha_manif "
                                            "from TR600007 where codigo = ?"),
                             QStringLiteral("select cod_crt, numero_dna, operacion from TR600008 where codigo = ? order by cod_crt"),
                             QStringLiteral("select cod_crt, linea, numerado, operacion from TR600009 where codigo = ? "
                                            "order by cod_crt, linea")})
        leo_filas(db, s, codigo, [&e](const QSqlQuery& q) {
            for (int i = 0; i < q.record().count(); ++i)
                e += q.value(i).toString() + QLatin1Char('|');
            e += QLatin1Char('\n');
        });
    return e;
}

void mido(const char* motor, DBConn& db, int veces)
{
    preparo(db);
    const ObjetosOficializacion oficializacion = objetos_oficializacion();
    const int codigo = gl_mic->id();
    const QByteArray respuesta = respuesta_aceptada();
    const auto vuelvo_a_enviado = [&] {
        db.ejecuto(QStringLiteral("update TR600007 set tipo_reg='A', modificado=1, numero_dna='', estado=0, numerado=0 "
                                  "where codigo=%1").arg(codigo));
        db.ejecuto(QStringLiteral("update TR600008 set operacion='A', numero_dna=0 where codigo=%1").arg(codigo));
        db.ejecuto(QStringLiteral("update TR600009 set operacion='A', numerado=0 where codigo=%1").arg(codigo));
    };
    double aplico = 1e300, directo = 1e300;
    QString del_programa;
    for (int i = 0; i < veces; ++i) {
        vuelvo_a_enviado();
        FilasEnMemoria filas;
        filas.filas.push_back({{QStringLiteral("BENCH-1")}, codigo, true, 0});
        ResultadosEnvioDna resultados(filas);
        DestinoRespuestaDna destino;
        destino.resultado = [&resultados](const QString& numero, const QString& status, const QString& detalle, int tipo) {
            resultados.actualizo_item_respuesta(resultados.busco_item_mic(numero), status, detalle, tipo);
        };
        destino.carpeta_copias = carpeta_depuracion_envio;
        QElapsedTimer t;
        t.start();
        aplico_respuesta_dna(*gl_mic, nullptr, oficializacion, codigo, respuesta, destino);
        aplico = std::min(aplico, t.nsecsElapsed() / 1e9);
        if (filas.respuesta(0) != QLatin1String("Numerado OK - Nro Dna: 2024MAN1"))
            std::fprintf(stderr, "respuesta no aplicada: %s\n", qPrintable(filas.respuesta(0)));
        if (i == 0)
            del_programa = estado_guardado(db, codigo);
        vuelvo_a_enviado();
        t.restart();
        aplico_directo(db, codigo, respuesta);
        directo = std::min(directo, t.nsecsElapsed() / 1e9);
        if (i == 0 && estado_guardado(db, codigo) != del_programa)
            throw ErrorBase(QStringLiteral("el piso no guarda lo que guarda el programa"));
    }
    std::printf("%-10s respuesta aceptada (cabezal, %d CRTs, %d líneas): aplicar %8.1f ms  leer y escribir lo numerado %8.1f ms"
                "  relación %.2f\n",
                motor, kCrts, kCrts * kLineasPorCrt, aplico * 1e3, directo * 1e3, aplico / directo);
    bench::resumen("respuesta DNA aceptada", motor, aplico, directo);
    libero_objetos();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int veces = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;
    QTemporaryDir dir;
    bench::fuente_sqlite(dir);
    return bench::corro([&] {
        DBConn s;
        if (!bench::conecto(s, QStringLiteral("BENCH")))
            return 1;
        mido("SQLite", s, veces);
        bench::en_postgresql([&](DBConn& c) { mido("PostgreSQL", c, veces); }, "bench_respuesta_dna");
        return 0;
    });
}
