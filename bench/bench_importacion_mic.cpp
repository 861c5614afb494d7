// Importing manifest files the way the program does, on databases made as a new installation's
// (the shipped reference data and print rules, the start-up objects, every upgrade): each file
// one transaction that creates its CRTs, saves the manifest with its balances and stores the
// printed values of the manifest (cover and continuation sheets) and of every CRT it created.
//
// Against "piso", the least a correct import must do for the same result, written plainly with
// prepared statements and one transaction (one durable commit) per file:
//   the file: read whole and parsed in one pass (a stream reader keeping each record's element
//   texts: the header, every CRT with its lines, every association), and moved to procesados
//   once stored; the names, numbers and descriptions the statements below use are the parsed ones;
//   reads: whether the manifest exists, the customers and the city by name, which of the file's
//   CRTs exist (one statement), the next keys, the print rules of the company in the main
//   database (a new installation has none there) and then the rules of the printed kinds and
//   their field names where such an installation has them, in the reference database, and each
//   print query once (the CRT's for every CRT created, the manifest's and the manifest-CRT one);
//   writes: the old printed values of those documents deleted, and one INSERT per row of the
//   manifest, its CRTs, CRT lines, manifest CRTs and lines, and of the printed values (the same
//   rows, with the same texts, the program stored).
// Until this floor, "crudo" inserted the manifest, CRT and line rows only (no reads, no printed
// values) and the program ran without its print step. The floor before this one read neither
// the files nor the reference database's rules (it read only the main database's empty rule
// table), work the program cannot skip, nor stored the CRTs' freight-split mark; and it prepared
// its statements again for every file, which a program keeping them with its connection does not.
// Every statement is now prepared once for all the files.
// The floor also builds the printed texts, as a correct assembly must: before, it wrote the
// program's texts without building any (no name looked up, no long description read), and its
// CRTs and manifest lacked the origin country, destination city, issue date and route the texts
// show. It now keeps the rules and field names it reads, finds each part's column of the print
// query once per kind and file, and writes every field's lines on the query's rows: the column's
// text or the fixed text, a coded value looked up (each code once per file, through statements
// prepared once), country names from memory as the program holds them, customs office and place
// names, dates as day/month/year, numbers to two decimals (lighter than the program's masks; the
// amount in words is written as its digits), and the CRT lines' long descriptions, read for each
// CRT and written with its lines as the program stores them (a CRT's pieces in one statement, as
// the program writes a CRT's rows). The rows it writes are still the
// program's texts, so both sides write the same rows.
//
// On PostgreSQL the floor now writes each file's rows of a table in multi-row statements of up
// to 100 (the manifest's CRTs, CRT lines, description pieces, manifest CRTs and lines, printed
// values), as the program sends them there; it wrote one row per statement, a round trip each,
// which made it slower than the program (0.94 to 0.96). And it takes the locks the program's
// import takes (bench/bloqueos_piso.h): the company's manifest and CRT numbering and the two key
// allocations in the message of the existence check, and each document's print values lock in
// key order in the message that deletes their old rows (one message for the eleven documents;
// it deleted them one statement each). The program also holds the rows of the CRTs it has just
// created in this transaction, which nobody else can see yet; the floor does not.
// The floor's city look-up was left on its row, which kept a read open on the SQLite connection
// for the whole run: the log's automatic checkpoint could never run there, while the program, whose
// reads end, paid it once in about twenty files. The look-up now ends its read.
//
// Each side imported its files once, the program first: one run each, so a checkpoint, the
// autovacuum or a busy moment of the server in one of them moved the ratio from 1.2 to 1.7 from one
// run to the next. Each side now imports them in three rounds taken in turns, and its fastest
// round counts (the floor prepares its statements again in every round).
//
// Then one file of many CRTs (150 unless given) is imported on each engine: its time, and on
// PostgreSQL the ratio to SQLite's. Usage: bench_importacion_mic [crts of the large file]
// [files] [crts per file]. Runs on SQLite (temporary files) and, when DRAVOLT_TEST_PG_DSN is set,
// on PostgreSQL (schemas of its own).
#include "bloqueos_piso.h"
#include "entorno_bench.h"

#include "app/contextos.h"
#include "app/objetos.h"
#include "database/transaccion.h"
#include "mic/importacion_mic.h"
#include "parties/te_clientes.h"
#include "parties/te_empresa.h"
#include "printing/consultas_impresion.h"
#include "printing/te_datos.h"
#include "reference/te_ciudades.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace dravolt;

namespace {

int g_archivos = 20;
int g_crts = 10;
int g_grande = 150;
constexpr int kLineas = 5;
double g_grande_sqlite = 0;

// A connection to the test server working in a new schema of that name; none without a server.
std::unique_ptr<DBConn> conexion_pg(const QString& esquema)
{
    auto c = std::make_unique<DBConn>();
    TDBParameters p;
    p.Alias = qEnvironmentVariable("DRAVOLT_TEST_PG_DSN");
    p.Username = qEnvironmentVariable("DRAVOLT_TEST_PG_USER", QStringLiteral("dravolt"));
    if (p.Alias.isEmpty() || !c->Connect(p))
        return nullptr;
    c->ejecuto(QStringLiteral("DROP SCHEMA IF EXISTS ") + esquema + QStringLiteral(" CASCADE"));
    c->ejecuto(QStringLiteral("CREATE SCHEMA ") + esquema);
    c->ejecuto(QStringLiteral("SET search_path TO ") + esquema);
    return c;
}

void preparo(DBConn& M, DBConn& D)
{
    bench::instalacion_nueva(M, D);
    empresa& e = *gl_empresa;
    e.inicializo();
    e.nombre = QStringLiteral("TRANSPORTES SUR");
    e.nro_doc_ex = QStringLiteral("EXT-1");
    e.salvo();
    Ciudades& ciudad = *gl_ciudades;
    ciudad.inicializo();
    ciudad.Nombre = QStringLiteral("BUENOS AIRES");
    ciudad.Pais = 32;
    ciudad.SalvoCiudad();
    for (const char* nombre : {"EXPORTADORA SA", "IMPORTADORA SRL"}) {
        clientes& c = *gl_clientes;
        c.inicializo();
        c.Nombre = QString::fromLatin1(nombre);
        c.Pais = 858;
        if (!c.salvo(false))
            throw ErrorBase(QStringLiteral("No se guardó el cliente"));
    }
    // The truck, its owner and the driver the manifest's print queries join.
    for (const char* s : {"insert into TR600006 (codigo, nombre, direccion, pais, rol) values (1, 'DUENO', 'DIR', 858, 'R1')",
                          "insert into TR600005 (codigo, matricula, propietario, marca, ano) values (1, 'SAA1234', 1, 'VOLVO', 2020)",
                          "insert into TR600028 (codigo, nombre, nro_doc) values (1, 'JUAN PEREZ', '1234567-8')"})
        M.ejecuto(QString::fromLatin1(s));
}

QByteArray numero_crt(const QByteArray& prefijo, int f, int c)
{
    return prefijo + QByteArray::number(f) + "-C" + QByteArray::number(c);
}

QByteArray archivo(const QByteArray& prefijo, int f, int crts)
{
    QByteArray s = "<MANIFIESTO><NUMERO>" + prefijo + "-" + QByteArray::number(f)
                 + "</NUMERO><EMPRESA>EXT-1</EMPRESA><TIPO>INGRESO</TIPO><FCHCRUCE>15/03/2024</FCHCRUCE>"
                   "<FCHEMISION>14/03/2024</FCHEMISION><PAISORIGEN>URUGUAY</PAISORIGEN><PAISDESTINO>ARGENTINA</PAISDESTINO>"
                   "<MAT_TRACTOR>SAA1234</MAT_TRACTOR><CHOFER>JUAN PEREZ</CHOFER><RUTA>BR-158 / BR-290</RUTA><CRTS>";
    QByteArray asociaciones;
    for (int c = 1; c <= crts; ++c) {
        const QByteArray numero = numero_crt(prefijo, f, c);
        s += "<CRT><NUMCRT>" + numero + "</NUMCRT><EMPRESA>EXT-1</EMPRESA><PAISEMBARQUE>URUGUAY</PAISEMBARQUE>"
             "<REMITENTE>EXPORTADORA SA</REMITENTE>"
             "<DESTINATARIO>IMPORTADORA SRL</DESTINATARIO><CONSIGNATARIO>IMPORTADORA SRL</CONSIGNATARIO>"
             "<PAISDESTINO>ARGENTINA</PAISDESTINO><CIUDADDESTINO>BUENOS AIRES</CIUDADDESTINO><FLETE>100</FLETE>"
             "<SEGURO>10</SEGURO><PRORRATEOFLETE>1</PRORRATEOFLETE><PRORRATEOSEGURO>1</PRORRATEOSEGURO><LINEAS>";
        for (int l = 1; l <= kLineas; ++l) {
            s += "<L><DESCRIPCION>MERCADERIA " + QByteArray::number(l)
               + "</DESCRIPCION><TIPOBULTO>BX</TIPOBULTO><BULTOS>10</BULTOS><BRUTO>100</BRUTO><VALOR>1000</VALOR>"
                 "<VOLUMEN>1</VOLUMEN><MONEDA>DOLARES AMERICANOS</MONEDA></L>";
            asociaciones += "<A><EMPRESA>EXT-1</EMPRESA><CRT>" + numero + "</CRT><LINEA>" + QByteArray::number(l)
                          + "</LINEA><BULTOS>10</BULTOS><VALOR>1000</VALOR><BRUTO>100</BRUTO><FLETE>20</FLETE>"
                            "<SEGURO>2</SEGURO><MONEDA>DOLARES AMERICANOS</MONEDA><TIPOBULTO>BX</TIPOBULTO></A>";
        }
        s += "</LINEAS></CRT>";
    }
    return s + "</CRTS><ASOCIACIONES>" + asociaciones + "</ASOCIACIONES></MANIFIESTO>";
}

QSqlQuery preparada(DBConn& db, const QString& sentencia)
{
    QSqlQuery q(db.base());
    q.setForwardOnly(true);
    if (!q.prepare(sentencia))
        throw db.error(q, sentencia);
    return q;
}

void ejecuto(DBConn& db, QSqlQuery& q, const QVariantList& valores = {})
{
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    if (!q.exec())
        throw db.error(q, q.lastQuery());
}

// Every row of a query read, as a program reads what it prints.
int leo_todo(DBConn& db, QSqlQuery& q, const QVariantList& valores = {})
{
    ejecuto(db, q, valores);
    int n = 0;
    const int columnas = q.record().count();
    while (q.next()) {
        for (int i = 0; i < columnas; ++i)
            q.value(i);
        ++n;
    }
    return n;
}

// Imports the files of a folder (written first, untimed); the seconds, or an error when one
// was not imported.
double importo(const QString& carpeta, const QByteArray& prefijo, int archivos, int crts)
{
    QDir dir(carpeta);
    for (int f = 1; f <= archivos; ++f) {
        QFile a(dir.filePath(QStringLiteral("m%1.xml").arg(f, 3, 10, QLatin1Char('0'))));
        a.open(QIODevice::WriteOnly);
        a.write(archivo(prefijo, f, crts));
    }
    ImportacionMic imp(contexto_importacion_mic());
    imp.listo_archivos(carpeta);
    QElapsedTimer t;
    t.start();
    int hechos = 0;
    {
        const bench::Tramo tramo("programa");
        hechos = imp.importo_todos(carpeta);
    }
    const double s = t.nsecsElapsed() / 1e9;
    if (hechos != archivos)
        throw ErrorBase(QStringLiteral("Se importaron %1 archivos: %2")
                            .arg(hechos)
                            .arg(imp.archivos.get_archivo(0)->errores.join(QLatin1Char(' '))));
    return s;
}

// The printed rows the program stored for one file: the manifest's (kinds 1 and 3) and those of
// each of its CRTs (kind 2), by the CRT's position in the file.
struct FilaImpresa {
    int crt;       // 0 for the manifest, else the CRT's position from 1
    int tipo;
    int orden;
    QString campo;
    QString texto;
    int orden_texto;
};

std::vector<FilaImpresa> filas_impresas(DBConn& db, const QByteArray& prefijo, int f)
{
    std::vector<FilaImpresa> r;
    QSqlQuery m = preparada(db, QStringLiteral("select codigo from TR600007 where numero = ?"));
    ejecuto(db, m, {QString::fromLatin1(prefijo + "-" + QByteArray::number(f))});
    if (!m.next())
        throw ErrorBase(QStringLiteral("Falta el manifiesto importado"));
    const int clave = m.value(0).toInt();
    QSqlQuery q = preparada(db, QStringLiteral("select tipo, orden, campo, texto, orden_texto from TR600023 where codigo = ? "
                                               "and tipo in (1, 3)"));
    ejecuto(db, q, {clave});
    while (q.next())
        r.push_back({0, q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toInt()});
    QSqlQuery c = preparada(db, QStringLiteral("select codigo from TR600004 where numero = ?"));
    QSqlQuery p = preparada(db, QStringLiteral("select tipo, orden, campo, texto, orden_texto from TR600023 where codigo = ? "
                                               "and tipo = 2"));
    for (int k = 1; k <= g_crts; ++k) {
        ejecuto(db, c, {QString::fromLatin1(numero_crt(prefijo, f, k))});
        if (!c.next())
            throw ErrorBase(QStringLiteral("Falta un CRT importado"));
        ejecuto(db, p, {c.value(0)});
        while (p.next())
            r.push_back({k, p.value(0).toInt(), p.value(1).toInt(), p.value(2).toString(), p.value(3).toString(),
                         p.value(4).toInt()});
    }
    return r;
}

// One file's records as a plain parse leaves them: each record's element texts by name.
struct ArchivoLeido {
    using Registro = QHash<QString, QString>;
    struct Crt {
        Registro campos;
        std::vector<Registro> lineas;
    };
    Registro cabezal;
    std::vector<Crt> crts;
    std::vector<Registro> asociaciones;
};

// The leaf elements of the element the reader is in, up to its end, into `r`; a child named
// `lista` is handed to `en_lista` instead.
template <typename F>
void leo_registro(QXmlStreamReader& x, ArchivoLeido::Registro& r, QLatin1String lista, F&& en_lista)
{
    while (x.readNextStartElement()) {
        if (!lista.isEmpty() && x.name() == lista)
            en_lista();
        else
            r.insert(x.name().toString(), x.readElementText().trimmed());
    }
}

ArchivoLeido parseo(const QByteArray& datos)
{
    ArchivoLeido a;
    QXmlStreamReader x(datos);
    if (x.readNextStartElement()) {
        while (x.readNextStartElement()) {
            if (x.name() == QLatin1String("CRTS")) {
                while (x.readNextStartElement()) {
                    ArchivoLeido::Crt& c = a.crts.emplace_back();
                    leo_registro(x, c.campos, QLatin1String("LINEAS"), [&] {
                        while (x.readNextStartElement())
                            leo_registro(x, c.lineas.emplace_back(), {}, [] {});
                    });
                }
            } else if (x.name() == QLatin1String("ASOCIACIONES")) {
                while (x.readNextStartElement())
                    leo_registro(x, a.asociaciones.emplace_back(), {}, [] {});
            } else {
                a.cabezal.insert(x.name().toString(), x.readElementText().trimmed());
            }
        }
    }
    if (x.hasError())
        throw ErrorBase(QStringLiteral("Archivo mal formado: ") + x.errorString());
    return a;
}

// A print query's text with each key marker bound instead, and how many markers it has.
QString con_marcas(QString consulta, int* marcas)
{
    *marcas = static_cast<int>(consulta.count(QStringLiteral("[CODIGO]")));
    return consulta.replace(QStringLiteral("[CODIGO]"), QStringLiteral("?"));
}

// One part of a printed field as the floor keeps it: what a rule row says, with the print query's
// column it reads found once per kind.
struct ParteArmado {
    QString campo, valor, tabla, columna, base, formato_tipo, formato;
    bool baja = false;
    int indice = -1;   // the part's column in its kind's print query; -1: a fixed text
    int indice_formato = -1;   // the column TRUE, FALSE and TEXTO_VALOR name
};

struct CampoArmado {
    QString nro;
    QString nombre;
    bool varias = false;
    std::vector<ParteArmado> partes;
};

// A print query's rows, read whole, and its columns by name (found once per statement).
struct FilasImpresion {
    std::vector<QVariantList> filas;
    QHash<QString, int> columnas;
};

[[gnu::noinline]] void leo_consulta_impresion(DBConn& db, QSqlQuery& q, const QVariantList& valores, FilasImpresion& r)
{
    ejecuto(db, q, valores);
    const QSqlRecord registro = q.record();
    const int columnas = registro.count();
    if (r.columnas.isEmpty())
        for (int i = columnas - 1; i >= 0; --i)
            r.columnas.insert(registro.fieldName(i).toUpper(), i);
    r.filas.clear();
    while (q.next()) {
        QVariantList fila;
        fila.reserve(columnas);
        for (int i = 0; i < columnas; ++i)
            fila << q.value(i);
        r.filas.push_back(std::move(fila));
    }
    asm volatile("" ::: "memory");   // a call of its own, not a jump
}

// What the floor's assembly of one file looks up, each code once per file, and the statements it
// looks them up with, prepared once.
struct BusquedasArmado {
    DBConn& db;
    DBConn& dna;
    const QHash<int, QString>& paises;
    QHash<QString, QSqlQuery> sentencias;
    QHash<QString, QString> vistos;   // emptied for every file

    QString busco(bool en_dna, const QString& tabla, const QString& columna, const QVariant& codigo)
    {
        const QString clave = (en_dna ? QStringLiteral("D|") : QStringLiteral("M|")) + tabla + QLatin1Char('|') + columna
                            + QLatin1Char('|') + codigo.toString();
        const auto visto = vistos.constFind(clave);
        if (visto != vistos.cend())
            return *visto;
        const QString texto_sentencia = (en_dna ? QStringLiteral("D|") : QStringLiteral("M|")) + QStringLiteral("select ")
                                      + columna + QStringLiteral(" from ") + tabla + QStringLiteral(" where codigo = ?");
        auto q = sentencias.find(texto_sentencia);
        if (q == sentencias.end())
            q = sentencias.insert(texto_sentencia, preparada(en_dna ? dna : db, texto_sentencia.mid(2)));
        QString r;
        q->bindValue(0, codigo);
        if (q->exec()) {
            QStringList valores;
            while (q->next())
                valores << q->value(0).toString();
            r = valores.join(QLatin1Char(','));
        }
        vistos.insert(clave, r);
        return r;
    }
};

// The text of one part on one row of its print query: the column's text or the fixed text, the
// coded value looked up, then the format kind (numbers to two decimals, dates as day/month/year,
// names of countries, customs offices and places, the CRT line's long description).
QString texto_armado(const ParteArmado& p, const QVariantList& fila, BusquedasArmado& b,
                     const QHash<int, QString>& descripciones, int clave_mic)
{
    const QVariant columna = p.indice >= 0 ? fila.value(p.indice) : QVariant();
    QString valor = p.indice >= 0 ? columna.toString() : p.valor;
    if (p.base == QLatin1String("DNA") || p.base == QLatin1String("MIC"))
        valor = b.busco(p.base == QLatin1String("DNA"), p.tabla, p.columna, valor.trimmed());
    const QString& f = p.formato_tipo;
    if (f.isEmpty())
        return valor;
    if (f == QLatin1String("PAISADUANA"))
        return b.paises.value(valor.toInt(), valor);
    if (f == QLatin1String("NOMBREADUANA")) {
        const int codigo = valor.toInt();
        return codigo > 0 ? b.busco(true, QStringLiteral("DUA00002"), QStringLiteral("nombre"), codigo)
                          : b.busco(false, QStringLiteral("TR600118"), QStringLiteral("nombre"), codigo);
    }
    if (f == QLatin1String("NOMBRELUGAROP"))
        return b.busco(true, QStringLiteral("TR600099"), QStringLiteral("nombre"), valor.toInt());
    if (f == QLatin1String("FLOAT"))
        return QString::number(columna.toDouble(), 'f', 2);
    if (f == QLatin1String("TEXTO_VALOR"))
        return QString::number(fila.value(p.indice_formato).toDouble(), 'f', 2);
    if (f == QLatin1String("FECHA")) {
        const QString t = valor.trimmed();
        const QDate d = t.size() == 8 ? QDate::fromString(t, QStringLiteral("yyyyMMdd")) : QDate::fromString(t.left(10), Qt::ISODate);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    if (f == QLatin1String("TRUE") || f == QLatin1String("FALSE"))
        return fila.value(p.indice_formato).toInt() == (f == QLatin1String("TRUE") ? 1 : 0) ? p.valor : QString();
    if (f == QLatin1String("RENGCRT"))
        return descripciones.value(valor.toInt());
    if (f == QLatin1String("LISTA"))
        return clave_mic > 0 ? b.busco(false, p.tabla, p.columna, clave_mic) : QString();
    if (f == QLatin1String("BUSCOCHAR")) {
        const int pos = p.formato.toInt();
        return pos >= 1 && valor.size() >= pos ? QString(valor.at(valor.size() - pos)) : QString();
    }
    return valor;
}

// The printed lines of every field of a kind on the query's rows from `desde` (one row, or every
// row for a field of many lines); the characters written, so that none of the work is idle.
qsizetype armo_piso(const std::vector<CampoArmado>& campos, const FilasImpresion& q, size_t desde, BusquedasArmado& b,
                    const QHash<int, QString>& descripciones, int clave_mic)
{
    qsizetype escritos = 0;
    if (desde >= q.filas.size())
        return 0;
    for (const CampoArmado& c : campos) {
        if (c.nombre.isEmpty())
            continue;   // a rule without a printed name prints nowhere
        QStringList lineas;
        const size_t hasta = c.varias ? q.filas.size() : desde + 1;
        for (size_t f = desde; f < hasta; ++f) {
            QString pendiente;
            for (size_t j = 0; j < c.partes.size(); ++j) {
                pendiente += texto_armado(c.partes[j], q.filas[f], b, descripciones, clave_mic) + QLatin1Char(' ');
                if (c.partes[j].baja || j + 1 == c.partes.size()) {
                    lineas << pendiente;
                    pendiente.clear();
                }
            }
        }
        escritos += lineas.join(QStringLiteral("\r\n")).size();
    }
    return escritos;
}

// The columns each part of a kind reads, found once in its print query's names.
void ubico_columnas(std::vector<CampoArmado>& campos, const FilasImpresion& q)
{
    for (CampoArmado& c : campos)
        for (ParteArmado& p : c.partes) {
            p.indice = q.columnas.value(p.campo.toUpper(), -1);
            p.indice_formato = q.columnas.value(p.formato.toUpper(), -1);
        }
}

// The floor's files carry `prefijo` in their numbers and its keys start after `base`.
double piso(DBConn& db, DBConn& dna, const QString& carpeta, const QByteArray& prefijo, int base,
            const std::vector<std::vector<FilaImpresa>>& impresas)
{
    int marcas_crt = 0, marcas_mic = 0, marcas_mic_crt = 0;
    const QString crt_impreso = con_marcas(doy_consulta_impresion(2), &marcas_crt);
    const QString mic_impreso = con_marcas(doy_consulta_impresion(1), &marcas_mic);
    const QString mic_crt_impreso = con_marcas(doy_consulta_impresion(3), &marcas_mic_crt);
    const QDir dir(carpeta);
    for (int f = 1; f <= g_archivos; ++f) {
        QFile a(dir.filePath(QStringLiteral("m%1.xml").arg(f, 3, 10, QLatin1Char('0'))));
        a.open(QIODevice::WriteOnly);
        a.write(archivo(prefijo, f, g_crts));
    }
    // The country names, held in memory from start-up as the program holds them.
    QHash<int, QString> paises;
    {
        QSqlQuery q = preparada(dna, QStringLiteral("select codigo, nombre from DUA00007"));
        ejecuto(dna, q);
        while (q.next())
            paises.insert(q.value(0).toInt(), q.value(1).toString());
    }
    QElapsedTimer t;
    t.start();
    bench::Tramo tramo("piso");
    // Every statement prepared once for all the files, as a program keeps them with its connection.
    const bool servidor = db.TipoMotor != QLatin1String("SQLITE");
    // On a server the file's locks come first, in the message of the manifest's existence check
    // (which then reads what the locks' last holder committed), in the program's order: the
    // company's manifest numbering, the manifests' and the CRTs' key allocation, the company's
    // CRT numbering.
    QSqlQuery existe = preparada(
        db, bench::tras(servidor,
                        {bench::sentencia_bloqueos({QStringLiteral("mic.numero.1"), nombre_bloqueo_claves(QStringLiteral("TR600007")),
                                                    nombre_bloqueo_claves(QStringLiteral("TR600004")),
                                                    QStringLiteral("crt.numero.1")})},
                        QStringLiteral("select codigo from TR600007 where numero = ? and empresa = ?")));
    QSqlQuery nombres(db.base());
    qsizetype marcas_nombres = 0;
    QSqlQuery ciudad = preparada(db, QStringLiteral("select codigo from TR600098 where pais = ? and nombre = ?"));
    QSqlQuery crts(db.base());
    qsizetype marcas_crts = 0;
    QSqlQuery claves = preparada(db, QStringLiteral("select max(codigo) from TR600004"));
    QSqlQuery clave_m = preparada(db, QStringLiteral("select max(codigo) from TR600007"));
    QSqlQuery m = preparada(db, QStringLiteral("insert into TR600007 (codigo, numero, empresa, tipo, estado, tipo_reg, "
                                               "fecha_cruce, fecha_emision, camion, chofer, pais_origen, pais_destino, "
                                               "ruta1) values (?, ?, 1, 0, 0, 'A', '20240315', '20240314', 1, 1, 858, 32, ?)"));
    // With the mark of a CRT waiting for its freight split, as an imported CRT is stored.
    QSqlQuery c = preparada(db, QStringLiteral("insert into TR600004 (codigo, numero, empresa, remitente, destinatario, "
                                               "consignatario, paisorigen, origen_mercaderia, paisdestino, destino, "
                                               "monto_flete, monto_seguro, falta_desglose) "
                                               "values (?, ?, 1, 1, 2, 2, 858, 858, 32, ?, 100, 10, 1)"));
    QSqlQuery l = preparada(db, QStringLiteral("insert into TR600003 (numero, linea, tipobulto, bultos, pesobruto, valor, "
                                               "moneda, volumen, descripcion, saldo) values (?, ?, 'BX', 10, 100, 1000, "
                                               "840, 1, ?, 0)"));
    QSqlQuery mc = preparada(db, QStringLiteral("insert into TR600008 (codigo, orden, cod_crt, operacion) values (?, ?, ?, "
                                                "'A')"));
    QSqlQuery ml = preparada(db, QStringLiteral("insert into TR600009 (codigo, cod_crt, linea, orden, bultos, pesobruto, "
                                                "valor, monto_flete, monto_seguro, operacion, tipobulto) values (?, ?, ?, "
                                                "?, 10, 100, 1000, 20, 2, 'A', 'BX')"));
    QSqlQuery reglas = preparada(db, QStringLiteral("select * from TR600017 where empresa in (?, 0, -1) and pais in "
                                                    "(?, 0) order by tipo, nro_campo, orden"));
    QSqlQuery reglas_referencia =
        preparada(dna, QStringLiteral("select tipo, nro_campo, orden, campo, baja_linea, valor, tabla_referencia, "
                                      "campo_referencia, base_referencia, tipo_formato, formato from TR600017 "
                                      "where tipo in (1, 2, 3) order by tipo, nro_campo, orden"));
    QSqlQuery nombres_campos = preparada(dna, QStringLiteral("select documento, codigo_campo, nombre_campo, "
                                                             "tieneVariasLineas from impte008 where documento in "
                                                             "(1, 2, 3, 4)"));
    QSqlQuery borro = preparada(db, QStringLiteral("delete from TR600023 where codigo = ? and tipo in (1, 3, 4)"));
    QSqlQuery borro_crt = preparada(db, QStringLiteral("delete from TR600023 where codigo = ? and tipo = 2"));
    QSqlQuery consulta_crt = preparada(db, crt_impreso);
    QSqlQuery consulta_mic = preparada(db, mic_impreso);
    QSqlQuery consulta_mic_crt = preparada(db, mic_crt_impreso);
    QSqlQuery p = preparada(db, QStringLiteral("insert into TR600023 (codigo, tipo, orden, campo, texto, orden_texto) "
                                               "values (?, ?, ?, ?, ?, ?)"));
    // A CRT's description pieces in one statement, as the program writes a CRT's rows.
    QSqlQuery piezas = preparada(db, QStringLiteral("insert into TR600127 (cod_crt, linea, orden, texto) values ")
                                         + QStringList(kLineas, QStringLiteral("(?, ?, 0, ?)")).join(QLatin1Char(',')));
    QSqlQuery lee_piezas = preparada(db, QStringLiteral("select linea, texto from TR600127 where cod_crt = ? order by linea, orden"));
    BusquedasArmado busquedas{db, dna, paises, {}, {}};
    const bool en_lotes = servidor;
    QHash<QString, QSqlQuery> lotes;   // the multi-row statements, each prepared once
    FilasImpresion filas_crt, filas_mic, filas_mic_crt;
    qsizetype escritos = 0;
    int clave_crt = base;
    dir.mkpath(QStringLiteral("procesados"));
    for (int f = 1; f <= g_archivos; ++f) {
        const QString nombre = QStringLiteral("m%1.xml").arg(f, 3, 10, QLatin1Char('0'));
        QFile archivo_f(dir.filePath(nombre));
        if (!archivo_f.open(QIODevice::ReadOnly))
            throw ErrorBase(QStringLiteral("No se leyó ") + nombre);
        const ArchivoLeido leido = parseo(archivo_f.readAll());
        archivo_f.close();
        if (static_cast<int>(leido.crts.size()) != g_crts || leido.asociaciones.size() != static_cast<size_t>(g_crts * kLineas))
            throw ErrorBase(QStringLiteral("Registros de más o de menos en ") + nombre);
        Transaccion tx(db);
        const QString numero = leido.cabezal.value(QStringLiteral("NUMERO"));
        if (servidor) {
            existe.bindValue(0, numero);
            existe.bindValue(1, 1);
            if (!existe.exec())
                throw db.error(existe, existe.lastQuery());
            bench::filas_del_ultimo(existe);
        } else {
            leo_todo(db, existe, {numero, 1});
        }
        // The customers and cities the CRTs name, each asked once.
        QVariantList clientes_nombrados, ciudades_nombradas;
        for (const ArchivoLeido::Crt& k : leido.crts) {
            for (const char* parte : {"REMITENTE", "DESTINATARIO", "CONSIGNATARIO"}) {
                const QString n = k.campos.value(QLatin1String(parte));
                if (!clientes_nombrados.contains(n))
                    clientes_nombrados << n;
            }
            const QString ciudad_crt = k.campos.value(QStringLiteral("CIUDADDESTINO"));
            if (!ciudades_nombradas.contains(ciudad_crt))
                ciudades_nombradas << ciudad_crt;
        }
        if (marcas_nombres != clientes_nombrados.size()) {
            marcas_nombres = clientes_nombrados.size();
            nombres = preparada(db, QStringLiteral("select codigo, nombre from TR600001 where nombre in (")
                                        + QStringList(marcas_nombres, QStringLiteral("?")).join(QLatin1Char(','))
                                        + QLatin1Char(')'));
        }
        leo_todo(db, nombres, clientes_nombrados);
        QVariant ciudad_destino;
        for (const QVariant& k : std::as_const(ciudades_nombradas)) {
            ejecuto(db, ciudad, {32, k});
            if (ciudad.next())
                ciudad_destino = ciudad.value(0);
            // Done with its row: a statement left on a row keeps SQLite's read open, and with it
            // open no checkpoint of the log can run (the program's reads end theirs).
            ciudad.finish();
        }
        QVariantList numeros{1};
        for (const ArchivoLeido::Crt& k : leido.crts)
            numeros << k.campos.value(QStringLiteral("NUMCRT"));
        if (marcas_crts != numeros.size() - 1) {
            marcas_crts = numeros.size() - 1;
            crts = preparada(db, QStringLiteral("select codigo, numero from TR600004 where empresa = ? and numero in (")
                                     + QStringList(marcas_crts, QStringLiteral("?")).join(QLatin1Char(','))
                                     + QLatin1Char(')'));
        }
        leo_todo(db, crts, numeros);
        leo_todo(db, claves);
        leo_todo(db, clave_m);
        const int clave_mic = base + f;

        ejecuto(db, m, {clave_mic, numero, leido.cabezal.value(QStringLiteral("RUTA"))});
        QList<int> claves_crt{clave_mic};
        // On a server the file's rows of each table go in multi-row statements, as the program
        // sends them there; on SQLite one prepared statement stepped per row, as it binds them.
        std::vector<QVariantList> filas_c, filas_l, filas_mc, filas_ml, filas_piezas;
        for (int k = 1; k <= g_crts; ++k) {
            ++clave_crt;
            claves_crt << clave_crt;
            const ArchivoLeido::Crt& leido_crt = leido.crts[static_cast<size_t>(k - 1)];
            const QString numero_crt = leido_crt.campos.value(QStringLiteral("NUMCRT"));
            if (en_lotes) {
                filas_c.push_back({clave_crt, numero_crt, 1, 1, 2, 2, 858, 858, 32, ciudad_destino, 100, 10, 1});
                filas_mc.push_back({clave_mic, k, clave_crt, QStringLiteral("A")});
            } else {
                ejecuto(db, c, {clave_crt, numero_crt, ciudad_destino});
                ejecuto(db, mc, {clave_mic, k, clave_crt});
            }
            QVariantList de_piezas;
            for (int n = 1; n <= kLineas; ++n) {
                const QString descripcion = leido_crt.lineas[static_cast<size_t>(n - 1)].value(QStringLiteral("DESCRIPCION"));
                if (en_lotes) {
                    filas_l.push_back({clave_crt, n, QStringLiteral("BX"), 10, 100, 1000, 840, 1, descripcion, 0});
                    filas_piezas.push_back({clave_crt, n, 0, descripcion});
                    filas_ml.push_back({clave_mic, clave_crt, n, (k - 1) * kLineas + n, 10, 100, 1000, 20, 2,
                                        QStringLiteral("A"), QStringLiteral("BX")});
                    continue;
                }
                ejecuto(db, l, {clave_crt, n, descripcion});
                de_piezas << clave_crt << n << descripcion;
                ejecuto(db, ml, {clave_mic, clave_crt, n, (k - 1) * kLineas + n});
            }
            if (!en_lotes)
                ejecuto(db, piezas, de_piezas);
        }
        if (en_lotes) {
            const auto columnas = [](const char* c) { return QString::fromLatin1(c).split(QLatin1Char(',')); };
            bench::inserto_en_lotes(db, QStringLiteral("TR600004"),
                                    columnas("codigo,numero,empresa,remitente,destinatario,consignatario,paisorigen,"
                                             "origen_mercaderia,paisdestino,destino,monto_flete,monto_seguro,falta_desglose"),
                                    filas_c, 100, &lotes);
            bench::inserto_en_lotes(db, QStringLiteral("TR600003"),
                                    columnas("numero,linea,tipobulto,bultos,pesobruto,valor,moneda,volumen,descripcion,saldo"),
                                    filas_l, 100, &lotes);
            bench::inserto_en_lotes(db, QStringLiteral("TR600127"), columnas("cod_crt,linea,orden,texto"), filas_piezas, 100,
                                    &lotes);
            bench::inserto_en_lotes(db, QStringLiteral("TR600008"), columnas("codigo,orden,cod_crt,operacion"), filas_mc, 100,
                                    &lotes);
            bench::inserto_en_lotes(db, QStringLiteral("TR600009"),
                                    columnas("codigo,cod_crt,linea,orden,bultos,pesobruto,valor,monto_flete,monto_seguro,"
                                             "operacion,tipobulto"),
                                    filas_ml, 100, &lotes);
        }

        // The printed values: the rules once, each document's query once, the old rows gone.
        leo_todo(db, reglas, {1, 32});
        // None there: the reference database's rules of the printed kinds, and their field names.
        QHash<QPair<int, QString>, QPair<QString, bool>> nombres_de;
        ejecuto(dna, nombres_campos);
        while (nombres_campos.next())
            nombres_de.insert({nombres_campos.value(0).toInt(), nombres_campos.value(1).toString()},
                              {nombres_campos.value(2).toString(), nombres_campos.value(3).toInt() == 1});
        std::vector<CampoArmado> campos[5];   // by kind; kind 4 has the rules of kind 3 and its own names
        ejecuto(dna, reglas_referencia);
        while (reglas_referencia.next()) {
            const int tipo = reglas_referencia.value(0).toInt();
            const QString nro = reglas_referencia.value(1).toString();
            ParteArmado parte{reglas_referencia.value(3).toString(), reglas_referencia.value(5).toString(),
                              reglas_referencia.value(6).toString(), reglas_referencia.value(7).toString(),
                              reglas_referencia.value(8).toString(), reglas_referencia.value(9).toString(),
                              reglas_referencia.value(10).toString(), reglas_referencia.value(4).toInt() == 1};
            const int documentos[2] = {tipo, tipo == 3 ? 4 : 0};
            for (const int documento : documentos) {
                if (documento == 0 || documento > 4)
                    continue;
                std::vector<CampoArmado>& de_tipo = campos[documento];
                const auto nombre = nombres_de.value({documento, nro});
                if (de_tipo.empty() || de_tipo.back().nro != nro)
                    de_tipo.push_back({nro, nombre.first, nombre.second, {}});
                de_tipo.back().partes.push_back(parte);
            }
        }
        if (campos[2].empty())
            throw ErrorBase(QStringLiteral("La base de referencia no tiene reglas de impresión"));
        busquedas.vistos.clear();
        if (servidor) {
            // The documents' print values locks in key order and their old rows deleted, one
            // message.
            QList<int> documentos(claves_crt.begin(), claves_crt.end());
            std::sort(documentos.begin(), documentos.end());
            documentos.erase(std::unique(documentos.begin(), documentos.end()), documentos.end());
            QStringList bloqueos, crts_impresos;
            for (const int d : std::as_const(documentos))
                bloqueos << nombre_bloqueo_valores_impresion(d == clave_mic ? 1 : 2, d);
            for (int k = 1; k <= g_crts; ++k)
                crts_impresos << QString::number(claves_crt[k]);
            db.ejecuto(bench::un_mensaje(
                {bench::sentencia_bloqueos(bloqueos),
                 QStringLiteral("delete from TR600023 where codigo = %1 and tipo in (1, 3, 4)").arg(clave_mic),
                 QStringLiteral("delete from TR600023 where codigo in (%1) and tipo = 2").arg(crts_impresos.join(QLatin1Char(',')))}));
        } else {
            ejecuto(db, borro, {clave_mic});
        }
        for (int k = 1; k <= g_crts; ++k) {
            if (!servidor)
                ejecuto(db, borro_crt, {claves_crt[k]});
            leo_consulta_impresion(db, consulta_crt, QVariantList(marcas_crt, claves_crt[k]), filas_crt);
            if (k == 1)
                ubico_columnas(campos[2], filas_crt);
            QHash<int, QString> descripciones;
            ejecuto(db, lee_piezas, {claves_crt[k]});
            while (lee_piezas.next())
                descripciones[lee_piezas.value(0).toInt()] += lee_piezas.value(1).toString();
            escritos += armo_piso(campos[2], filas_crt, 0, busquedas, descripciones, 0);
        }
        leo_consulta_impresion(db, consulta_mic, QVariantList(marcas_mic, clave_mic), filas_mic);
        leo_consulta_impresion(db, consulta_mic_crt, QVariantList(marcas_mic_crt, clave_mic), filas_mic_crt);
        ubico_columnas(campos[1], filas_mic);
        ubico_columnas(campos[3], filas_mic_crt);
        ubico_columnas(campos[4], filas_mic_crt);
        escritos += armo_piso(campos[1], filas_mic, 0, busquedas, {}, clave_mic);
        // The cover's CRT, then two CRTs a continuation sheet.
        for (size_t k = 0; k < filas_mic_crt.filas.size(); ++k)
            escritos += armo_piso(campos[k == 0 || k % 2 == 1 ? 3 : 4], filas_mic_crt, k, busquedas, {}, clave_mic);
        if (en_lotes) {
            std::vector<QVariantList> filas_p;
            filas_p.reserve(impresas[static_cast<size_t>(f - 1)].size());
            for (const FilaImpresa& i : impresas[static_cast<size_t>(f - 1)])
                filas_p.push_back({claves_crt[i.crt], i.tipo, i.orden, i.campo, i.texto, i.orden_texto});
            bench::inserto_en_lotes(db, QStringLiteral("TR600023"),
                                    QStringLiteral("codigo,tipo,orden,campo,texto,orden_texto").split(QLatin1Char(',')),
                                    filas_p, 100, &lotes);
        } else {
            for (const FilaImpresa& i : impresas[static_cast<size_t>(f - 1)])
                ejecuto(db, p, {claves_crt[i.crt], i.tipo, i.orden, i.campo, i.texto, i.orden_texto});
        }
        tx.commit();
        if (!QFile::rename(dir.filePath(nombre), dir.filePath(QStringLiteral("procesados/") + nombre + QStringLiteral(".pro"))))
            throw ErrorBase(QStringLiteral("No se movió ") + nombre);
    }
    tramo.termino();
    const double s = t.nsecsElapsed() / 1e9;
    if (escritos == 0)
        throw ErrorBase(QStringLiteral("El piso no armó ningún texto"));
    return s;
}

void mido(const char* motor, DBConn& M, DBConn& D)
{
    preparo(M, D);
    // The program and the floor each import the files in three rounds, in turns (the program
    // first, then the floor first, then the program first), each round with numbers and keys of
    // its own; each side's time is its fastest round. A slow moment of the machine or the server
    // (a checkpoint, the autovacuum, another process) then falls on one round of either side, and
    // not on the only run of one of them.
    constexpr int kRondas = 3;
    double p = 1e300, c = 1e300;
    std::vector<std::vector<FilaImpresa>> impresas;   // the program's rows of its first round
    size_t filas = 0;
    const auto programa = [&](int ronda) {
        const QByteArray prefijo(1, static_cast<char>('B' + ronda));
        QTemporaryDir carpeta;
        p = std::min(p, importo(carpeta.path(), prefijo, g_archivos, g_crts));
        for (int f = 1; impresas.size() < static_cast<size_t>(g_archivos); ++f) {
            impresas.push_back(filas_impresas(M, prefijo, f));
            filas += impresas.back().size();
        }
    };
    const auto del_piso = [&](int ronda) {
        QTemporaryDir carpeta;
        c = std::min(c, piso(M, D, carpeta.path(), QByteArray(1, static_cast<char>('R' + ronda)), 1000000 * (ronda + 1),
                             impresas));
    };
    for (int ronda = 0; ronda < kRondas; ++ronda) {
        if (ronda % 2 == 0) {
            programa(ronda);
            del_piso(ronda);
        } else {
            del_piso(ronda);
            programa(ronda);
        }
    }
    QTemporaryDir grande;
    if (QLatin1String(motor) == QLatin1String("SQLite"))
        std::printf("Piso nuevo: cada archivo leído y recorrido, las reglas de impresión de la base de referencia "
                    "(antes sólo la tabla vacía de la base principal), las lecturas de lo que el archivo nombra y de las "
                    "consultas de impresión, los textos impresos armados (nombres buscados, descripciones largas) y los "
                    "valores impresos, una confirmación por archivo\n");
    std::printf("%-10s %d archivos de %d CRTs con %d líneas asociadas; %zu filas de valores impresos\n", motor, g_archivos,
                g_crts, kLineas, filas);
    std::printf("           importar (la más rápida de %d rondas): programa %8.1f ms  piso %8.1f ms  relación %.2f "
                "(meta <= 1.5)\n",
                kRondas, p * 1e3, c * 1e3, p / c);
    bench::resumen(QStringLiteral("importar %1 archivos de %2 CRT").arg(g_archivos).arg(g_crts).toUtf8().constData(),
                   motor, p, c);
    if (g_grande > 0) {
        const double g = importo(grande.path(), "G", 1, g_grande);
        if (QLatin1String(motor) == QLatin1String("SQLite"))
            g_grande_sqlite = g;
        std::printf("           un archivo de %d CRTs: %8.1f ms", g_grande, g * 1e3);
        if (g_grande_sqlite > 0 && QLatin1String(motor) != QLatin1String("SQLite"))
            std::printf("  relación con SQLite %.2f (meta <= 2)", g / g_grande_sqlite);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        g_grande = std::atoi(argv[1]);
    if (argc > 2)
        g_archivos = std::max(1, std::atoi(argv[2]));
    if (argc > 3)
        g_crts = std::max(1, std::atoi(argv[3]));
    const auto en = [&](const char* motor) {
        mido(motor, *gl_db_mic, *gl_db_dna);
        libero_objetos();
    };
    return bench::corro_con_bases_globales([&](const QTemporaryDir&) {
        en("SQLite");
        auto PM = conexion_pg(QStringLiteral("bench_importacion_mic"));
        auto PD = conexion_pg(QStringLiteral("bench_importacion_dna"));
        if (PM && PD) {
            gl_db_mic = std::move(PM);
            gl_db_dna = std::move(PD);
            en("PostgreSQL");
            if (auto fin = conexion_pg(QStringLiteral("bench_importacion_mic")))
                fin->ejecuto(QStringLiteral("DROP SCHEMA IF EXISTS bench_importacion_mic CASCADE; "
                                            "DROP SCHEMA IF EXISTS bench_importacion_dna CASCADE"));
        }
        return 0;
    });
}
