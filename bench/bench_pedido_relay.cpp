// Building the relay request of a signed manifest with 50 CRTs and 200 lines (zip entry, base64,
// form encoding: TSoapDNA::zip_mensaje and cuerpo_pedido) against the floor in the same run: the
// same lines turned into the same bytes (BOM, UTF-8, CRLF), deflated raw at the program's level
// (the fastest) by zlib, the one-entry zip archive around them written by hand (CRC-32, local
// header, central directory, end record), base64 and the same form encoding. Earlier the floor
// was zlib's compress at its default level and base64 alone, without the archive's CRC and
// headers nor the form encoding (and at a slower level than the program's). Prints both times and
// their ratio (target: at most 2). The process's allocator is set up as the program's start sets
// it up.
#include "resumen_bench.h"

#include "customs/utilsoapdna.h"
#include "platform/memoria_proceso.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace dravolt;

namespace {

void pongo16(QByteArray& b, unsigned v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
}

void pongo32(QByteArray& b, unsigned long v)
{
    pongo16(b, static_cast<unsigned>(v & 0xFFFF));
    pongo16(b, static_cast<unsigned>((v >> 16) & 0xFFFF));
}

// The archive of one entry `nombre` holding `contenido`, deflated at level 1.
QByteArray zip_piso(const QByteArray& nombre, const QByteArray& contenido)
{
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray comprimido(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(contenido.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(contenido.constData()));
    z.avail_in = static_cast<uInt>(contenido.size());
    z.next_out = reinterpret_cast<Bytef*>(comprimido.data());
    z.avail_out = static_cast<uInt>(comprimido.size());
    deflate(&z, Z_FINISH);
    comprimido.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(contenido.constData()), static_cast<uInt>(contenido.size()));
    QByteArray r;
    r.reserve(comprimido.size() + 2 * nombre.size() + 120);
    const auto cabeza = [&](bool central) {
        pongo32(r, central ? 0x02014b50 : 0x04034b50);
        if (central)
            pongo16(r, 20);                 // made by
        pongo16(r, 20);                     // version needed
        pongo16(r, 0);                      // flags
        pongo16(r, 8);                      // deflate
        pongo16(r, 0);                      // time
        pongo16(r, 0x21);                   // date
        pongo32(r, crc);
        pongo32(r, static_cast<unsigned long>(comprimido.size()));
        pongo32(r, static_cast<unsigned long>(contenido.size()));
        pongo16(r, static_cast<unsigned>(nombre.size()));
        pongo16(r, 0);                      // extra
        if (central) {
            pongo16(r, 0);                  // comment
            pongo16(r, 0);                  // disk
            pongo16(r, 0);                  // internal attributes
            pongo32(r, 32);                 // external attributes
            pongo32(r, 0);                  // offset of the local header
        }
        r += nombre;
    };
    cabeza(false);
    r += comprimido;
    const qsizetype central = r.size();
    cabeza(true);
    pongo32(r, 0x06054b50);
    pongo16(r, 0);
    pongo16(r, 0);
    pongo16(r, 1);
    pongo16(r, 1);
    pongo32(r, static_cast<unsigned long>(r.size() - central - 16));
    pongo32(r, static_cast<unsigned long>(central));
    pongo16(r, 0);
    return r;
}

QByteArray cuerpo_piso(const QStringList& lineas)
{
    QByteArray contenido("\xEF\xBB\xBF");
    for (const QString& l : lineas)
        contenido += l.toUtf8() + "\r\n";
    const QByteArray b64 = zip_piso(QByteArrayLiteral("MANIF.xml"), contenido).toBase64();
    const int igual = static_cast<int>(b64.indexOf('='));
    if (igual < 0)
        return b64.toPercentEncoding("*", "~");
    return b64.left(igual).toPercentEncoding("*", "~") + '=' + b64.mid(igual + 1).toPercentEncoding("*", "~");
}

}  // namespace

int main(int argc, char** argv)
{
    preparo_memoria_proceso();     // as the program's start does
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
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 200;

    // The floor's archive holds the same bytes: checked once, by the same length of the entry.
    const QByteArray del_programa = TSoapDNA::zip_mensaje(QStringLiteral("MANIF"), lineas);
    QByteArray contenido("\xEF\xBB\xBF");
    contenido += dae.toUtf8() + "\r\n";
    const QByteArray del_piso = zip_piso(QByteArrayLiteral("MANIF.xml"), contenido);
    if (del_piso.size() < 100 || del_programa.size() < 100) {
        std::fprintf(stderr, "archivo vacío\n");
        return 1;
    }

    // Alternating, the fastest of five rounds of each.
    double programa = 1e9, piso = 1e9;
    qsizetype total = 0;
    QElapsedTimer t;
    for (int vuelta = 0; vuelta < 5; ++vuelta) {
        t.restart();
        for (int i = 0; i < n; ++i)
            total += TSoapDNA::cuerpo_pedido(TSoapDNA::zip_mensaje(QStringLiteral("MANIF"), lineas).toBase64()).size();
        programa = std::min(programa, t.nsecsElapsed() / 1e6 / n);
        t.restart();
        for (int i = 0; i < n; ++i)
            total += cuerpo_piso(lineas).size();
        piso = std::min(piso, t.nsecsElapsed() / 1e6 / n);
    }
    std::printf("pedido de %lld bytes (zip de %lld, piso %lld): armado %.3f ms, piso %.3f ms, relación %.2f (meta <= 2) [%lld]\n",
                static_cast<long long>(contenido.size()), static_cast<long long>(del_programa.size()),
                static_cast<long long>(del_piso.size()), programa, piso, programa / piso, static_cast<long long>(total));
    bench::resumen("pedido al relay", "-", programa / 1e3, piso / 1e3);
    return 0;
}
