// A listing of 5,000 rows by 12 columns sent to a spreadsheet file (the cells filled from the
// list's texts as the listings do, then written as .xlsx), against two baselines of the same
// run:
//   - the same texts written as a plain CSV file (what the target is stated against);
//   - the library's floor: the same cells, already typed (numbers, dates, texts in UTF-8), the
//     same formats, written straight through libxlsxwriter calls in constant-memory mode with
//     nothing of the program in between. program / floor is the program's own overhead.
// It also times zlib's deflate, at the default level the library uses, of the floor's sheet
// XML read back from its file: the floor minus that is the library's XML writing. Prints the
// times (the best of a few runs) and the ratios.
#include "resumen_bench.h"

#include "spreadsheets/planilla_xlsx.h"
#include "spreadsheets/planillacalculo.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <xlsxwriter.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <locale.h>
#include <string>
#include <vector>

using namespace dravolt;

namespace {

constexpr int kFilas = 5000;
constexpr int kColumnas = 12;

// One cell as the file holds it, for the library's floor.
struct CeldaTipada {
    enum Tipo { Numero, Fecha, Texto } tipo = Texto;
    double numero = 0;
    lxw_datetime fecha{};
    std::string texto;          // UTF-8
    bool entero_largo = false;  // a number above 2147483647: the format "0"
};

struct Datos {
    DatosListView lista;                          // the texts the listing shows
    std::vector<std::vector<CeldaTipada>> filas;  // the same values, typed
};

CeldaTipada numero(double v, bool entero_largo = false)
{
    CeldaTipada c;
    c.tipo = CeldaTipada::Numero;
    c.numero = v;
    c.entero_largo = entero_largo;
    return c;
}

CeldaTipada texto(const QString& t)
{
    CeldaTipada c;
    c.texto = t.toStdString();
    return c;
}

// Values of the kinds a listing shows: numbers, dates, codes with leading zeros, names,
// amounts, plates. Each is made once and written both as the listing's text and typed.
Datos listado()
{
    Datos d;
    for (int c = 0; c < kColumnas; ++c)
        d.lista.columnas << QStringLiteral("Columna %1").arg(c + 1);
    const QDate inicio(2024, 1, 1);
    for (int f = 0; f < kFilas; ++f) {
        const QDate dia = inicio.addDays(f % 700);
        CeldaTipada fecha;
        fecha.tipo = CeldaTipada::Fecha;
        fecha.fecha = lxw_datetime{dia.year(), dia.month(), dia.day(), 0, 0, 0.0};
        const QString nombre = QStringLiteral("Transportes del Sur S.A. %1").arg(f % 37);
        const QString chapa = QStringLiteral("SBA%1").arg(f % 9000 + 1000);
        const QString estado = f % 3 ? QStringLiteral("Aceptado") : QStringLiteral("Con Errores");
        QStringList fila;
        fila << QString::number(100000 + f) << dia.toString(QStringLiteral("dd/MM/yyyy"))
             << QStringLiteral("%1").arg(f % 997, 6, 10, QLatin1Char('0')) << nombre
             << QString::number(1234.5 + f * 0.25, 'f', 2) << chapa << QStringLiteral("MONTEVIDEO")
             << QStringLiteral("SAO PAULO") << QString::number(f % 120)
             << QString::number(18000.125 + f, 'f', 3) << estado
             << QStringLiteral("3000000%1").arg(f, 4, 10, QLatin1Char('0'));
        d.lista.items.push_back(fila);
        d.filas.push_back({numero(100000 + f), fecha, numero(f % 997), texto(nombre), numero(1234.5 + f * 0.25),
                           texto(chapa), texto(QStringLiteral("MONTEVIDEO")), texto(QStringLiteral("SAO PAULO")),
                           numero(f % 120), numero(18000.125 + f), texto(estado),
                           numero(30000000000.0 + f, true)});
    }
    return d;
}

// Seconds of the whole; in `llenado` those of filling the cells.
double planilla(const DatosListView& d, const QString& archivo, double* llenado)
{
    QElapsedTimer t;
    t.start();
    TCeldas celdas;
    lleno_planilla(celdas, d);
    *llenado = t.nsecsElapsed() / 1e9;
    QString error;
    if (!escribo_planilla_xlsx(celdas, archivo, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return -1;
    }
    return t.nsecsElapsed() / 1e9;
}

// The C numeric locale for this thread, as the program writes its files (the library formats
// numbers with the C library).
class NumerosC {
public:
    NumerosC() : m_c(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr))), m_antes(uselocale(m_c)) {}
    ~NumerosC()
    {
        uselocale(m_antes);
        freelocale(m_c);
    }

private:
    locale_t m_c;
    locale_t m_antes;
};

// The library's floor: the typed cells and the listing's formats (captions bold, navy on silver;
// dates dd/mm/yyyy; long whole numbers "0") written with nothing but libxlsxwriter calls.
double piso_biblioteca(const Datos& d, const QString& archivo)
{
    QElapsedTimer t;
    t.start();
    const NumerosC numeros_c;
    QByteArray temporal = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    opciones.tmpdir = temporal.data();
    lxw_workbook* libro = workbook_new_opt(QFile::encodeName(archivo).constData(), &opciones);
    if (!libro)
        return -1;
    lxw_worksheet* hoja = workbook_add_worksheet(libro, "Hoja1");
    lxw_format* titulo = workbook_add_format(libro);
    format_set_bold(titulo);
    format_set_font_color(titulo, 0x000080);
    format_set_pattern(titulo, LXW_PATTERN_SOLID);
    format_set_bg_color(titulo, 0xC0C0C0);
    lxw_format* fecha = workbook_add_format(libro);
    format_set_num_format(fecha, "dd/mm/yyyy");
    lxw_format* entero = workbook_add_format(libro);
    format_set_num_format(entero, "0");
    for (int c = 0; c < kColumnas; ++c)
        worksheet_write_string(hoja, 0, static_cast<lxw_col_t>(c),
                               d.lista.columnas[c].toUtf8().constData(), titulo);
    lxw_row_t fila = 1;
    for (const auto& celdas : d.filas) {
        lxw_col_t col = 0;
        for (const CeldaTipada& c : celdas) {
            switch (c.tipo) {
            case CeldaTipada::Numero:
                worksheet_write_number(hoja, fila, col, c.numero, c.entero_largo ? entero : nullptr);
                break;
            case CeldaTipada::Fecha: {
                lxw_datetime dt = c.fecha;   // the library takes it by non-const pointer
                worksheet_write_datetime(hoja, fila, col, &dt, fecha);
                break;
            }
            case CeldaTipada::Texto:
                worksheet_write_string(hoja, fila, col, c.texto.c_str(), nullptr);
                break;
            }
            ++col;
        }
        ++fila;
    }
    if (workbook_close(libro) != LXW_NO_ERROR)
        return -1;
    return t.nsecsElapsed() / 1e9;
}

// The bytes of one entry of a zip file; empty when it cannot be read.
QByteArray entrada_zip(const QString& archivo, const char* nombre)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray datos;
    zip_stat_t st;
    if (zip_stat(z, nombre, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, nombre, 0)) {
            datos.resize(static_cast<qsizetype>(st.size));
            if (zip_fread(f, datos.data(), st.size) != static_cast<zip_int64_t>(st.size))
                datos.clear();
            zip_fclose(f);
        }
    }
    zip_close(z);
    return datos;
}

// Raw deflate of `datos` at zlib's default level, as a zip entry is compressed; seconds.
double deflate_por_defecto(const QByteArray& datos)
{
    QElapsedTimer t;
    t.start();
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return -1;
    std::vector<unsigned char> salida(64 * 1024);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.constData()));
    z.avail_in = static_cast<uInt>(datos.size());
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = salida.data();
        z.avail_out = static_cast<uInt>(salida.size());
        rc = deflate(&z, Z_FINISH);
        if (rc == Z_STREAM_ERROR)
            break;
    }
    deflateEnd(&z);
    return rc == Z_STREAM_END ? t.nsecsElapsed() / 1e9 : -1;
}

double csv(const DatosListView& d, const QString& archivo)
{
    QElapsedTimer t;
    t.start();
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    QTextStream s(&f);
    auto campo = [](const QString& texto) {
        QString q = texto;
        q.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    };
    QStringList partes;
    for (const QString& c : d.columnas)
        partes << campo(c);
    s << partes.join(QLatin1Char(';')) << '\n';
    for (const QStringList& fila : d.items) {
        partes.clear();
        for (const QString& c : fila)
            partes << campo(c);
        s << partes.join(QLatin1Char(';')) << '\n';
    }
    s.flush();
    f.close();
    return t.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int vueltas = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 9;
    QTemporaryDir dir;
    qputenv("DRAVOLT_CONFIG_DIR", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("DRAVOLT_DATA_DIR", dir.path().toLocal8Bit());

    const Datos d = listado();
    const QString piso_archivo = dir.filePath(QStringLiteral("piso.xlsx"));
    double mejor_planilla = 1e9;
    double mejor_csv = 1e9;
    double mejor_piso = 1e9;
    double mejor_llenado = 1e9;
    for (int i = 0; i < vueltas; ++i) {
        double llenado = 0;
        const double p = planilla(d.lista, dir.filePath(QStringLiteral("listado.xlsx")), &llenado);
        mejor_llenado = std::min(mejor_llenado, llenado);
        const double c = csv(d.lista, dir.filePath(QStringLiteral("listado.csv")));
        const double b = piso_biblioteca(d, piso_archivo);
        if (p < 0 || c < 0 || b < 0)
            return 1;
        mejor_planilla = std::min(mejor_planilla, p);
        mejor_csv = std::min(mejor_csv, c);
        mejor_piso = std::min(mejor_piso, b);
    }
    const QByteArray hoja = entrada_zip(piso_archivo, "xl/worksheets/sheet1.xml");
    if (hoja.isEmpty())
        return 1;
    // The floor writes what the program writes, or the comparison means nothing.
    for (const char* entrada : {"xl/worksheets/sheet1.xml", "xl/styles.xml"}) {
        if (entrada_zip(dir.filePath(QStringLiteral("listado.xlsx")), entrada) != entrada_zip(piso_archivo, entrada)) {
            std::fprintf(stderr, "%s del programa y del piso difieren\n", entrada);
            return 1;
        }
    }
    double mejor_deflate = 1e9;
    for (int i = 0; i < vueltas; ++i) {
        const double z = deflate_por_defecto(hoja);
        if (z < 0)
            return 1;
        mejor_deflate = std::min(mejor_deflate, z);
    }
    std::printf("planilla %d x %d  xlsx %.1f ms  csv %.1f ms  relación %.1f\n", kFilas, kColumnas,
                mejor_planilla * 1000, mejor_csv * 1000, mejor_planilla / mejor_csv);
    std::printf("  piso de libxlsxwriter %.1f ms (%.1f contra csv)  programa / piso %.2f\n", mejor_piso * 1000,
                mejor_piso / mejor_csv, mejor_planilla / mejor_piso);
    bench::resumen("planilla 5000 x 12 (piso: libxlsxwriter)", "-", mejor_planilla, mejor_piso);
    std::printf("  reparto: deflate de la hoja (%.2f MB) %.1f ms, XML y paquete de la biblioteca %.1f ms, "
                "programa %.1f ms (llenar las celdas %.1f ms)\n",
                hoja.size() / 1e6, mejor_deflate * 1000, (mejor_piso - mejor_deflate) * 1000,
                (mejor_planilla - mejor_piso) * 1000, mejor_llenado * 1000);
    return 0;
}
