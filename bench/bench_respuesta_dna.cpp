// Applying a fully accepted customs answer (the header, 50 CRTs and 200 lines) to its manifest,
// against the least an apply must do in the same run: read the answer's records (a plain XML
// stream read of every record's type, code and references), load the manifest and save it whole
// (the program's own load and save, which bench_mic measures against their raw reads and writes).
// Runs on SQLite (a temporary file) and, when DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (a schema
// of its own). Prints times and the ratio (goal: at most 2). The floor used to be the whole save
// alone, which leaves out reading the answer and the manifest (SQLite 3.0-3.1 against it).
#include "entorno_bench.h"

#include "app/contextos.h"
#include "app/objetos.h"

#include "common/dbobj.h"
#include "common/transaccion.h"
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
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdio>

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

// The answer's records read plainly: each record's texts (type, code, description, references)
// kept, as an apply must before it writes anything.
size_t leo_respuesta(const QByteArray& respuesta)
{
    QXmlStreamReader x(respuesta);
    std::vector<QStringList> registros;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("Respuesta"))
            registros.emplace_back();
        else if (!registros.empty() && x.name() != QLatin1String("Referencias") && x.name() != QLatin1String("Ref"))
            registros.back() << x.readElementText();
    }
    return registros.size();
}

void mido(const char* motor, DBConn& db, int veces)
{
    preparo(db);
    const ObjetosOficializacion oficializacion = objetos_oficializacion();
    const int codigo = gl_mic->id();
    const QByteArray respuesta = respuesta_aceptada();
    double aplico = 0, salvo = 0;
    for (int i = 0; i < veces; ++i) {
        db.ejecuto(QStringLiteral("update TR600007 set tipo_reg='A', modificado=1, numero_dna='', estado=0 where codigo=%1").arg(codigo));
        db.ejecuto(QStringLiteral("update TR600008 set operacion='A', numero_dna=0 where codigo=%1").arg(codigo));
        db.ejecuto(QStringLiteral("update TR600009 set operacion='A', numerado=0 where codigo=%1").arg(codigo));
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
        aplico += t.nsecsElapsed() / 1e9;
        if (filas.respuesta(0) != QLatin1String("Numerado OK - Nro Dna: 2024MAN1"))
            std::fprintf(stderr, "respuesta no aplicada: %s\n", qPrintable(filas.respuesta(0)));
        t.restart();
        if (leo_respuesta(respuesta) != 1 + kCrts * (1 + kLineasPorCrt))
            std::fprintf(stderr, "respuesta mal leída\n");
        gl_mic->cargo(codigo);
        gl_mic->salvo(false);
        salvo += t.nsecsElapsed() / 1e9;
    }
    aplico /= veces;
    salvo /= veces;
    std::printf("%-10s respuesta aceptada (cabezal, %d CRTs, %d líneas): aplicar %8.1f ms  leer, cargar y guardar %8.1f ms  relación %.2f\n",
                motor, kCrts, kCrts * kLineasPorCrt, aplico * 1e3, salvo * 1e3, aplico / salvo);
    bench::resumen("respuesta DNA aceptada", motor, aplico, salvo);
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
