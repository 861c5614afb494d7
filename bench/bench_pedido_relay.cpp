// Building the relay request of a signed manifest with 50 CRTs and 200 lines (zip entry, base64,
// form encoding: TSoapDNA::zip_mensaje and cuerpo_pedido) against deflating and base64-encoding
// the same bytes directly in the same run. Prints both times and their ratio (target: at most 2).
#include "customs/utilsoapdna.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace dravolt;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // One line holding a signed declaration of about the size of such a manifest.
    QString dae = QStringLiteral("<DAE xmlns=\"urn:dravolt:bench\">\n<TipoDocumento>MANIF</TipoDocumento>\n");
    for (int c = 0; c < 50; ++c) {
        dae += QStringLiteral("<Objeto><Numero>UY%1</Numero><Remitente>Peña &amp; Cía</Remitente>\n").arg(c, 6, 10, QLatin1Char('0'));
        for (int i = 0; i < 4; ++i)
            dae += QStringLiteral("<Linea><Item>%1</Item><Descripcion>Mercadería %1 ñandú</Descripcion><Peso>%2.50</Peso></Linea>\n")
                       .arg(c * 4 + i)
                       .arg(100 + i);
        dae += QStringLiteral("</Objeto>\n");
    }
    dae += QStringLiteral("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">") + QString(2000, QLatin1Char('A'))
           + QStringLiteral("</Signature></DAE>");
    const QStringList lineas{dae};
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + dae.toUtf8() + "\r\n";
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 200;

    QElapsedTimer t;
    t.start();
    qsizetype total = 0;
    for (int i = 0; i < n; ++i)
        total += TSoapDNA::cuerpo_pedido(TSoapDNA::zip_mensaje(QStringLiteral("MANIF"), lineas).toBase64()).size();
    const double programa = t.nsecsElapsed() / 1e6 / n;
    t.restart();
    for (int i = 0; i < n; ++i)
        total += qCompress(bytes).toBase64().size();
    const double directo = t.nsecsElapsed() / 1e6 / n;
    std::printf("pedido de %lld bytes: armado %.3f ms, deflate+base64 %.3f ms, relación %.2f (meta <= 2) [%lld]\n",
                static_cast<long long>(bytes.size()), programa, directo, programa / directo, static_cast<long long>(total));
    return 0;
}
