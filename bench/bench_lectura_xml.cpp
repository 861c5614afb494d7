// The XML loader on documents whose size comes from attributes: one element with 40,000 and
// with 100,000 attributes, the same numbers of attributes spread over elements of 200, and one
// attribute of 64 MB. Prints the time of each load (a refusal counts as a load) and the ratio
// 100,000 / 40,000 of each kind: 2.5 is linear, 6.25 would be quadratic; the documents that are
// read also against Qt's stream reader and document model alone. No database.
#include "xml/funciones_xml.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>

using namespace dravolt;

namespace {

// `total` attributes a0="v"..., `por_elemento` to an element, under one root.
QByteArray documento(int total, int por_elemento)
{
    QByteArray x = "<r>";
    x.reserve(qsizetype(total) * 12);
    for (int i = 0; i < total; ++i) {
        if (i % por_elemento == 0)
            x += i == 0 ? "<e" : "/><e";
        x += " a" + QByteArray::number(i % por_elemento) + "=\"v\"";
    }
    return x + "/></r>";
}

// The fastest of three runs of `f`, in ms.
template <typename F>
double mejor_de_tres(F&& f)
{
    double mejor = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        mejor = std::min(mejor, double(t.nsecsElapsed()) / 1e6);
    }
    return mejor;
}

// The program's load; `cargado` tells whether it loaded.
double cargo(const QByteArray& datos, bool& cargado)
{
    return mejor_de_tres([&] {
        QDomDocument doc;
        cargado = cargo_documento_xml(doc, datos);
    });
}

// The raw work of a load that is read: one pass of the stream reader and the document model.
double crudo(const QByteArray& datos)
{
    return mejor_de_tres([&] {
        QXmlStreamReader r(datos);
        while (!r.atEnd())
            r.readNext();
        QDomDocument doc;
        doc.setContent(datos, false);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The settings of a folder of its own: the default size limit.
    QTemporaryDir dir;
    qputenv("DRAVOLT_CONFIG_DIR", dir.path().toLocal8Bit());
    // A smaller run when a divisor is given (the smoke test's sizes).
    const int divisor = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const int menos = 40000 / divisor;
    const int mas = 100000 / divisor;
    for (const int por_elemento : {0, 200}) {
        bool c1 = false;
        bool c2 = false;
        const QByteArray d1 = documento(menos, por_elemento ? por_elemento : menos);
        const QByteArray d2 = documento(mas, por_elemento ? por_elemento : mas);
        const double t1 = cargo(d1, c1);
        const double t2 = cargo(d2, c2);
        std::printf("%s: %d atributos %.3f ms (%s), %d atributos %.3f ms (%s), razon %.2f (lineal 2.5)\n",
                    por_elemento ? "200 por elemento" : "un solo elemento", menos, t1, c1 ? "leido" : "rechazado", mas, t2,
                    c2 ? "leido" : "rechazado", t2 / t1);
        if (por_elemento) {
            const double r1 = crudo(d1);
            const double r2 = crudo(d2);
            std::printf("  contra lector y modelo de Qt solos: %.1f ms y %.1f ms, razon %.2f y %.2f\n", r1, r2, t1 / r1, t2 / r2);
        }
    }
    bool cargado = false;
    const QByteArray grande = "<r a=\"" + QByteArray(64 * 1024 * 1024 / divisor, 'x') + "\"/>";
    std::printf("un atributo de %lld MB: %.3f ms (%s)\n", static_cast<long long>(grande.size() >> 20), cargo(grande, cargado),
                cargado ? "leido" : "rechazado");
    return 0;
}
