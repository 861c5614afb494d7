// The trip voucher of a manifest of 50 CRTs and 200 lines (the page and line templates of the
// reference database filled from the manifest, each CRT and its lines), against reading the same
// rows raw and filling the same templates by plain text replacement. The main database runs on
// SQLite (a temporary file) and, when DRAVOLT_TEST_PG_DSN is set, on PostgreSQL (a schema of its
// own); the reference database is SQLite. Prints times and the ratio (goal: within 3x).
// The program reads each package type's name once per voucher: it read it for every line, 200
// round trips to PostgreSQL that put it at 1.7 to 2.7 of the floor.
// The floor read every row with "select *" written out with its values, a statement made anew
// for each of its 105 reads, every value looked up by column name, and left empty the names the
// page shows (cities, truck, trailer, customs offices, senders and receivers, package types):
// on SQLite it was slower than the program (0.73, 0.82). It now reads the same rows through
// statements prepared once per connection before the timing, only the columns the voucher uses,
// by position, and the names the page shows, each customer's and package type's once per
// voucher, as the program does.
// Its CRTs were rows written straight into the lines' table with a short description and no long
// text, so the floor read only that short line: lighter than any correct voucher, which shows a
// line's whole description (the long text the program stores coded in pieces in TR600127, else
// the short one). The CRTs are now saved by the program before the timing (two text lines with
// accents, quotes, "&", a tab and an emoji, about 330 characters: two stored pieces; the last line
// of each CRT keeps only its short text), and the floor reads each CRT's pieces through one more
// prepared statement, joins them per line and reads the coding back with its own code. After the
// warm-up the floor's descriptions are checked against the program's page (each found there,
// three lines of four with their long text), or the benchmark fails.
// The program reads the manifest, its CRTs and the names in one read snapshot (a CRT saved by
// another desk meanwhile never shows its old header with its new lines); the floor read without
// one. It now opens one for the same reads, with a plain BEGIN as the other floors' reads do.
// The program read each CRT with three statements of its own (150 round trips to PostgreSQL); it
// now reads the manifest's CRTs together, three reads for all of them, and so does the floor: each
// of its three CRT statements takes every key of the manifest at once.
#include "entorno_bench.h"

#include "app/contextos.h"
#include "app/objetos.h"

#include "database/dbobj.h"
#include "database/transaccion.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "office/te_voucher.h"
#include "parties/te_camiones.h"
#include "parties/te_chofer.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_representante.h"
#include "parties/te_semis.h"
#include "reference/obj_paises.h"
#include "reference/obj_tablas.h"
#include "reference/te_aduanas.h"
#include "reference/te_bultos.h"
#include "reference/te_ciudades.h"
#include "reference/te_tipo_doc_personal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <utility>
#include <vector>

using namespace dravolt;

namespace {

constexpr int kCrts = 50;
constexpr int kLineasPorCrt = 4;
// The places of the floor's reads of the manifest's CRTs: every key fits in one read.
constexpr int kLugares = 64;
static_assert(kCrts <= kLugares);

void tolerante(DBConn& db, const QString& s)
{
    intento(db, [&] { db.ejecuto(s); });
}

// A line's goods as a clerk writes them: two text lines and a list of parts, with accents,
// quotes, "&", a tab and an emoji, some 330 characters (two stored pieces).
QString descripcion(int c, int l)
{
    QString t = QStringLiteral("CAJAS DE REPUESTOS <VARIOS> & PIEZAS %1\nMarca «Ñandú», modelo \"X-%2\"\t🚚 lote 'A'\n")
                    .arg(l)
                    .arg(c);
    while (t.size() < 330)
        t += QStringLiteral("juntas, retenes y rodamientos para camión; ");
    return t.trimmed();
}

// The objects the voucher reads through, the tables the numbered upgrades add, 50 CRTs of 4
// lines and a manifest carrying all their lines.
int preparo(DBConn& db, DBConn& ref)
{
    gl_crt = std::make_unique<crt>(db);
    gl_afectaciones_crt = std::make_unique<afectaciones_crt>(db);
    gl_mic = std::make_unique<mic>(db);
    gl_mic->uso_crt(gl_crt.get());
    gl_empresa = std::make_unique<empresa>(db);
    gl_camiones = std::make_unique<camiones>(db);
    gl_semis = std::make_unique<semis>(db);
    gl_ciudades = std::make_unique<Ciudades>(db);
    gl_aduanas = std::make_unique<aduanas>(ref, db);
    gl_clientes = std::make_unique<clientes>(db, db);
    gl_chofer = std::make_unique<chofer>(db);
    gl_propietarios = std::make_unique<propietarios>(db);
    gl_representante = std::make_unique<representante>(db);
    gl_paises = std::make_unique<TPaises>(ref, QString());
    gl_lugar_operativo = std::make_unique<lugar_operativo>(ref);
    gl_monedas = std::make_unique<Tmonedas>(ref, false);
    gl_bultos = std::make_unique<bultos>(db, ref);
    gl_tipo_doc_personal = std::make_unique<Tipo_Doc_Personal>(ref);
    gl_voucher = std::make_unique<voucher>(ref);
    for (const char* s : {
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
             "alter table TR600004 add fechacarga varchar(8)", "alter table TR600004 add fechaemision varchar(8)",
             "alter table TR600004 add fecha_creado varchar(8)",
             "create table TR600126 (linea integer, orden integer, imagen integer, secuencial integer, "
             "estado integer, operacion varchar(1), codcrt integer, numerado integer)",
             "create table TR600127 (cod_crt integer, linea integer, orden integer, texto varchar(250))",
             "create table TR600118 (codigo integer, desde varchar(8), hasta varchar(8), pais integer, "
             "codigo_dna varchar(50), nombreAux varchar(250), nombre varchar(250))",
         })
        tolerante(db, QString::fromLatin1(s));
    {
        Transaccion tx(db);
        db.ejecuto(QStringLiteral("insert into TR600110 (codigo, nombre) values (1, 'TRANSPORTES SUR & CIA')"));
        db.ejecuto(QStringLiteral("insert into TR600005 (codigo, matricula) values (1, 'SAA1001')"));
        tx.commit();
    }
    // The CRTs saved by the program, so that their descriptions are stored as it stores them: the
    // short first line in the lines' table, the whole text coded in pieces in TR600127. The last
    // line of each keeps only its short text, as lines stored before long texts were kept.
    std::vector<int> codigos;
    crt& k = *gl_crt;
    for (int c = 1; c <= kCrts; ++c) {
        k.inicializo();
        k.Numero = QStringLiteral("CRT-%1").arg(c);
        k.empresa = 1;
        for (int l = 1; l <= kLineasPorCrt; ++l) {
            crt_lin& x = k.add();
            x.linea = l;
            x.tipobulto = QStringLiteral("CJ");
            x.bultos = 10;
            x.pesobruto = 100;
            x.valor = 1000;
            x.setDescripcion(descripcion(c, l));
        }
        if (!k.salvo())
            throw ErrorBase(QStringLiteral("no se guardó el CRT %1").arg(c));
        codigos.push_back(k.ID());
        db.ejecuto(QStringLiteral("delete from TR600127 where cod_crt = %1 and linea = %2").arg(k.ID()).arg(kLineasPorCrt));
    }
    mic& m = *gl_mic;
    m.inicializo();
    m.numero = QStringLiteral("BENCH-1");
    m.numero_dna = QStringLiteral("24UY0001");
    m.empresa = 1;
    m.camion = 1;
    m.aduana_ingreso = 13;
    m.fecha_cruce = QDate(2024, 12, 25);
    for (int c = 1; c <= kCrts; ++c) {
        Mic_CRT& e = m.crts.agrego_crt(codigos[size_t(c) - 1]);
        for (int l = 1; l <= kLineasPorCrt; ++l) {
            Mic_linea& x = e.lineas.agrego_linea(l);
            x.bultos = 5;
            x.pesobruto = 50;
            x.valor = 500;
            x.tipoBulto = QStringLiteral("CJ");
        }
    }
    if (!m.salvo(false))
        throw ErrorBase(QStringLiteral("no se guardó el manifiesto"));
    return m.id();
}

double programa(int codigo, int veces, QString& ultima)
{
    const ObjetosVoucher objetos = objetos_voucher();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < veces; ++i) {
        const bench::Tramo tramo("programa");
        QStringList pagina;
        if (!gl_voucher->ArmarMail(objetos, codigo, pagina))
            throw ErrorBase(QStringLiteral("no se armó el voucher"));
        ultima = pagina.value(0);
    }
    return t.nsecsElapsed() / 1e9 / veces;
}

// The floor's statements, prepared once on each connection before the timing (the program keeps
// its statements per connection too), each reading only the columns the voucher uses.
struct SentenciasPiso {
    QSqlQuery plantillas, cabezal, crts, lineas, empresa, ciudad, camion, semi, aduana, crt, lineas_crt, textos, cliente,
        bulto, transaccion;
    // The start of a read snapshot, sent as a plain statement (as the other floors read a document).
    QString inicio;
    SentenciasPiso(DBConn& db, DBConn& ref)
        : plantillas(ref.base()), cabezal(db.base()), crts(db.base()), lineas(db.base()), empresa(db.base()),
          ciudad(db.base()), camion(db.base()), semi(db.base()), aduana(ref.base()), crt(db.base()),
          lineas_crt(db.base()), textos(db.base()), cliente(db.base()), bulto(ref.base()), transaccion(db.base()),
          inicio(db.TipoMotor == QLatin1String("SQLITE") ? QStringLiteral("BEGIN")
                                                         : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"))
    {
        preparo(plantillas, "select codigo, texto from TR600114 order by codigo, orden");
        preparo(cabezal, "select numero, numero_dna, empresa, ciudad_partida, ciudad_destino, camion, semi, "
                         "aduana_ingreso, aduana_partida, fecha_cruce from TR600007 where codigo = ?");
        preparo(crts, "select cod_crt, numero_dna from TR600008 where codigo = ? order by orden");
        preparo(lineas, "select cod_crt, linea, bultos, pesobruto, valor from TR600009 where codigo = ? order by cod_crt, orden");
        preparo(empresa, "select nombre from TR600110 where codigo = ?");
        preparo(ciudad, "select nombre from TR600098 where codigo = ?");
        preparo(camion, "select matricula from TR600005 where codigo = ?");
        preparo(semi, "select matricula from TR600011 where codigo = ?");
        preparo(aduana, "select nombre from DUA00002 where codigo = ?");
        // The manifest's CRTs read together, as the program reads them: their keys in one list.
        const QByteArray en = " in (" + QByteArray("?,").repeated(kLugares - 1) + "?)";
        preparo(crt, "select codigo, numero, remitente, destinatario from TR600004 where codigo" + en);
        preparo(lineas_crt, "select numero, linea, tipobulto, descripcion from TR600003 where numero" + en + " order by numero, linea");
        preparo(textos, "select cod_crt, linea, texto from TR600127 where cod_crt" + en + " order by cod_crt, linea, orden");
        preparo(cliente, "select nombre from iclientes where codigo = ?");
        preparo(bulto, "select nombre from DUA00016 where codigo = ?");
    }
    static void preparo(QSqlQuery& q, const QByteArray& sql)
    {
        q.setForwardOnly(true);
        if (!q.prepare(QString::fromLatin1(sql)))
            throw error_bd(q, QString::fromLatin1(sql));
    }
};

void sentencia(QSqlQuery& q, const QString& texto)
{
    if (!q.exec(texto))
        throw error_bd(q, texto);
}

// Runs `q` with the keys `claves` bound to its kLugares places, the last one repeated in the
// places left, and leaves it before its first row.
QSqlQuery& corro_con(QSqlQuery& q, const std::vector<int>& claves)
{
    for (int i = 0; i < kLugares; ++i)
        q.bindValue(i, claves[std::min(size_t(i), claves.size() - 1)]);
    if (!q.exec())
        throw error_bd(q, q.lastQuery());
    return q;
}

// Runs `q` with `clave` bound (none when invalid) and leaves it before its first row.
QSqlQuery& corro(QSqlQuery& q, const QVariant& clave = {})
{
    if (clave.isValid())
        q.bindValue(0, clave);
    if (!q.exec())
        throw error_bd(q, q.lastQuery());
    return q;
}

// The first column of the first row of `q` run for `clave`; empty when none.
QString primero(QSqlQuery& q, const QVariant& clave)
{
    corro(q, clave);
    const QString r = q.next() ? q.value(0).toString() : QString();
    q.finish();
    return r;
}

QString escapo(const QString& v)
{
    QString r = v.trimmed();
    r.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    r.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    r.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    r.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return r;
}

// A long description's stored pieces, joined, read back: "&amp" in any case followed by "9;",
// "10;", "13;" or "38;" stands for a tab, a line feed, a carriage return or "&"; the rest is as
// stored.
QString leo_codificada(const QString& t)
{
    if (!t.contains(QLatin1Char('&')))
        return t;
    static const std::pair<QLatin1String, QChar> escapes[] = {{QLatin1String("9;"), QChar(u'\t')},
                                                              {QLatin1String("10;"), QChar(u'\n')},
                                                              {QLatin1String("13;"), QChar(u'\r')},
                                                              {QLatin1String("38;"), QChar(u'&')}};
    QString r;
    r.reserve(t.size());
    const QStringView v(t);
    for (qsizetype i = 0; i < v.size();) {
        bool leido = false;
        if (v[i] == QLatin1Char('&') && v.size() - i >= 6 && v.mid(i, 4).compare(QLatin1String("&amp"), Qt::CaseInsensitive) == 0)
            for (const auto& [numero, caracter] : escapes)
                if (v.mid(i + 4).startsWith(numero)) {
                    r += caracter;
                    i += 4 + numero.size();
                    leido = true;
                    break;
                }
        if (!leido)
            r += v[i++];
    }
    return r;
}

QString tres(double v)
{
    return QString::number(v, 'f', 3);
}

// The same rows read raw (the templates, the manifest with its CRTs and lines, each CRT with its
// lines, the names the page shows) and the same templates filled by text replacement.
double crudo(SentenciasPiso& q, int codigo, int veces, qsizetype& largo, QStringList* descripciones = nullptr)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < veces; ++i) {
        const bench::Tramo tramo("piso");
        QString plantilla, bloque;
        for (corro(q.plantillas); q.plantillas.next();)
            (q.plantillas.value(0).toInt() == 1 ? plantilla : bloque) += q.plantillas.value(1).toString() + QStringLiteral("\r\n");
        // The manifest, its CRTs and the names from one snapshot, as the program reads them.
        sentencia(q.transaccion, q.inicio);
        corro(q.cabezal, codigo);
        if (!q.cabezal.next())
            throw ErrorBase(QStringLiteral("no se leyó el manifiesto"));
        QVariantList h;
        for (int c = 0; c < 10; ++c)
            h << q.cabezal.value(c);
        q.cabezal.finish();
        struct CrtDelMic {
            int cod;
            QString dna;
        };
        std::vector<CrtDelMic> crts;
        for (corro(q.crts, codigo); q.crts.next();)
            crts.push_back({q.crts.value(0).toInt(), q.crts.value(1).toString()});
        struct LineaDelMic {
            int crt, linea;
            double bultos, bruto, valor;
        };
        std::vector<LineaDelMic> lineas;
        for (corro(q.lineas, codigo); q.lineas.next();)
            lineas.push_back({q.lineas.value(0).toInt(), q.lineas.value(1).toInt(), q.lineas.value(2).toDouble(),
                              q.lineas.value(3).toDouble(), q.lineas.value(4).toDouble()});
        // Each customer's and package type's name once per voucher.
        QHash<int, QString> clientes;
        QHash<QString, QString> bultos;
        const auto cliente = [&](int c) {
            auto it = clientes.constFind(c);
            return it != clientes.cend() ? *it : *clientes.insert(c, escapo(primero(q.cliente, c)));
        };
        const auto bulto = [&](const QString& c) {
            auto it = bultos.constFind(c);
            if (it != bultos.cend())
                return *it;
            const QString n = primero(q.bulto, c).trimmed();
            return *bultos.insert(c, escapo(n.isEmpty() ? c.trimmed() : n));
        };
        // Each CRT's number and parties, its lines (package type, short description) and its
        // long descriptions' pieces joined, by line, from one read of each for all the CRTs.
        struct CrtLeido {
            QString numero;
            int remitente = 0, destinatario = 0;
            QHash<int, std::pair<QString, QString>> lineas;
            QHash<int, QString> largas;
        };
        std::vector<int> claves;
        for (const CrtDelMic& mc : crts)
            claves.push_back(mc.cod);
        QHash<int, CrtLeido> leidos;
        if (!claves.empty()) {
            for (corro_con(q.crt, claves); q.crt.next();) {
                CrtLeido& x = leidos[q.crt.value(0).toInt()];
                x.numero = escapo(q.crt.value(1).toString());
                x.remitente = q.crt.value(2).toInt();
                x.destinatario = q.crt.value(3).toInt();
            }
            for (corro_con(q.lineas_crt, claves); q.lineas_crt.next();)
                leidos[q.lineas_crt.value(0).toInt()].lineas.insert(
                    q.lineas_crt.value(1).toInt(), {q.lineas_crt.value(2).toString(), q.lineas_crt.value(3).toString()});
            for (corro_con(q.textos, claves); q.textos.next();)
                leidos[q.textos.value(0).toInt()].largas[q.textos.value(1).toInt()] += q.textos.value(2).toString();
        }
        QString bloques;
        size_t k = 0;
        for (const CrtDelMic& mc : crts) {
            const CrtLeido& leido = leidos[mc.cod];
            const QString& numero = leido.numero;
            const int remitente = leido.remitente, destinatario = leido.destinatario;
            const auto& del_crt = leido.lineas;     // line: package type, short description
            const auto& largas = leido.largas;      // line: its long description's pieces joined
            const QString de = cliente(remitente), para = cliente(destinatario);
            for (; k < lineas.size() && lineas[k].crt == mc.cod; ++k) {
                const LineaDelMic& ml = lineas[k];
                const auto l = del_crt.value(ml.linea);
                // The long text when the line has one, else the short one.
                const QString larga = largas.value(ml.linea);
                const QString texto = escapo(larga.isEmpty() ? l.second : leo_codificada(larga));
                if (descripciones)
                    *descripciones << texto;
                QString b = bloque;
                b.replace(QStringLiteral("<#CRT>"), numero);
                b.replace(QStringLiteral("<#DNA>"), mc.dna);
                b.replace(QStringLiteral("<#LINEA>"), QString::number(ml.linea));
                b.replace(QStringLiteral("<#REMITENTE>"), de);
                b.replace(QStringLiteral("<#DESTINATARIO>"), para);
                b.replace(QStringLiteral("<#BULTOS>"), tres(ml.bultos) + QLatin1Char(' ') + bulto(l.first));
                b.replace(QStringLiteral("<#BRUTO>"), tres(ml.bruto));
                b.replace(QStringLiteral("<#VALOR>"), tres(ml.valor));
                b.replace(QStringLiteral("<#DESCRIPCION>"), texto);
                bloques += b + QLatin1Char('\n');
            }
        }
        QString p = plantilla;
        p.replace(QStringLiteral("<#MIC>"), escapo(h[0].toString()));
        p.replace(QStringLiteral("<#DNA>"), escapo(h[1].toString()));
        p.replace(QStringLiteral("<#TRANSPORTISTA>"), escapo(primero(q.empresa, h[2])));
        const QString f = h[9].toString();     // yyyyMMdd, shown as dd/MM/yyyy
        p.replace(QStringLiteral("<#FECHA>"), f.size() == 8 ? f.mid(6, 2) + u'/' + f.mid(4, 2) + u'/' + f.left(4) : QString());
        p.replace(QStringLiteral("<#PARTIDA>"), escapo(primero(q.ciudad, h[3])));
        p.replace(QStringLiteral("<#DESTINO>"), escapo(primero(q.ciudad, h[4])));
        p.replace(QStringLiteral("<#CAMION>"), escapo(primero(q.camion, h[5])));
        p.replace(QStringLiteral("<#SEMI>"), escapo(primero(q.semi, h[6])));
        p.replace(QStringLiteral("<#ADUANA_INGRESO>"), escapo(primero(q.aduana, h[7])));
        p.replace(QStringLiteral("<#ADUANA_SALIDA>"), escapo(primero(q.aduana, h[8])));
        sentencia(q.transaccion, QStringLiteral("COMMIT"));
        p.replace(QStringLiteral("<#LINEAS>"), bloques);
        largo = p.size();
    }
    return t.nsecsElapsed() / 1e9 / veces;
}

void mido(const char* motor, DBConn& db, DBConn& ref, int veces)
{
    const int codigo = preparo(db, ref);
    qsizetype largo_crudo = 0;
    QString pagina;
    SentenciasPiso sentencias(db, ref);
    QStringList descripciones;
    programa(codigo, 1, pagina);    // warm-up
    crudo(sentencias, codigo, 1, largo_crudo, &descripciones);
    // The floor shows the descriptions the program's page shows, long texts whole.
    if (descripciones.size() != kCrts * kLineasPorCrt)
        throw ErrorBase(QStringLiteral("el piso armó %1 lineas").arg(descripciones.size()));
    int largas = 0;
    for (const QString& d : std::as_const(descripciones)) {
        if (!pagina.contains(QLatin1Char('|') + d + QLatin1Char('|')) && !pagina.contains(QLatin1Char('>') + d + QLatin1Char('<')))
            throw ErrorBase(QStringLiteral("la descripcion del piso no esta en la pagina del programa: ") + d);
        largas += d.contains(QStringLiteral("\t🚚 lote 'A'\n")) ? 1 : 0;
    }
    if (largas != kCrts * (kLineasPorCrt - 1))
        throw ErrorBase(QStringLiteral("%1 descripciones largas en el piso").arg(largas));
    const double p = programa(codigo, veces, pagina);
    const double c = crudo(sentencias, codigo, veces, largo_crudo);
    const qsizetype largo_programa = pagina.size();
    std::printf("%-10s voucher %d CRT / %d lineas  programa %8.4f s  crudo %8.4f s  relacion %.2f  "
                "(paginas de %lld y %lld caracteres)\n",
                motor, kCrts, kCrts * kLineasPorCrt, p, c, p / c, static_cast<long long>(largo_programa),
                static_cast<long long>(largo_crudo));
    bench::resumen("voucher", motor, p, c);
    libero_objetos();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int veces = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    QTemporaryDir dir;
    bench::fuentes_sqlite(dir, {{"BENCH", "bench"}, {"REF", "ref"}});
    return bench::corro([&] {
        DBConn s, ref;
        if (!bench::conecto(s, QStringLiteral("BENCH")) || !bench::conecto(ref, QStringLiteral("REF")))
            return 1;
        bench::ejecuto_archivos(ref, QStringLiteral(DRAVOLT_SOURCE_DIR "/db/dna"));
        mido("SQLite", s, ref, veces);
        bench::en_postgresql([&](DBConn& c) { mido("PostgreSQL", c, ref, veces); }, "bench_voucher");
        return 0;
    });
}
