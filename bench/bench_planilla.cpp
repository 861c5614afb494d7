// A listing of 5,000 rows by 12 columns sent to a spreadsheet file (the cells filled from the
// list's texts as the listings do, then written as .xlsx), against writing the same texts as a
// plain CSV file. Prints both times (the best of a few runs) and the ratio.
#include "office/planilla_xlsx.h"
#include "office/planillacalculo.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

using namespace dravolt;

namespace {

constexpr int kFilas = 5000;
constexpr int kColumnas = 12;

// Texts of the kinds a listing shows: numbers, dates, codes with leading zeros, names,
// amounts, plates.
DatosListView listado()
{
    DatosListView d;
    for (int c = 0; c < kColumnas; ++c)
        d.columnas << QStringLiteral("Columna %1").arg(c + 1);
    const QDate inicio(2024, 1, 1);
    for (int f = 0; f < kFilas; ++f) {
        QStringList fila;
        fila << QString::number(100000 + f)
             << inicio.addDays(f % 700).toString(QStringLiteral("dd/MM/yyyy"))
             << QStringLiteral("%1").arg(f % 997, 6, 10, QLatin1Char('0'))
             << QStringLiteral("Transportes del Sur S.A. %1").arg(f % 37)
             << QString::number(1234.5 + f * 0.25, 'f', 2)
             << QStringLiteral("SBA%1").arg(f % 9000 + 1000)
             << QStringLiteral("MONTEVIDEO")
             << QStringLiteral("SAO PAULO")
             << QString::number(f % 120)
             << QString::number(18000.125 + f, 'f', 3)
             << (f % 3 ? QStringLiteral("Aceptado") : QStringLiteral("Con Errores"))
             << QStringLiteral("3000000%1").arg(f, 4, 10, QLatin1Char('0'));
        d.items.push_back(fila);
    }
    return d;
}

double planilla(const DatosListView& d, const QString& archivo)
{
    QElapsedTimer t;
    t.start();
    TCeldas celdas;
    lleno_planilla(celdas, d);
    QString error;
    if (!escribo_planilla_xlsx(celdas, archivo, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return -1;
    }
    return t.nsecsElapsed() / 1e9;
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
    const int vueltas = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QTemporaryDir dir;
    qputenv("DRAVOLT_CONFIG_DIR", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("DRAVOLT_DATA_DIR", dir.path().toLocal8Bit());

    const DatosListView d = listado();
    double mejor_planilla = 1e9;
    double mejor_csv = 1e9;
    for (int i = 0; i < vueltas; ++i) {
        const double p = planilla(d, dir.filePath(QStringLiteral("listado.xlsx")));
        const double c = csv(d, dir.filePath(QStringLiteral("listado.csv")));
        if (p < 0 || c < 0)
            return 1;
        mejor_planilla = std::min(mejor_planilla, p);
        mejor_csv = std::min(mejor_csv, c);
    }
    std::printf("planilla %d x %d  xlsx %.1f ms  csv %.1f ms  relación %.1f\n", kFilas, kColumnas,
                mejor_planilla * 1000, mejor_csv * 1000, mejor_planilla / mejor_csv);
    return 0;
}
