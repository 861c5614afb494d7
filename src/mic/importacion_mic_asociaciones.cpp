// The import's associations: the CRT lines a file's manifest carries, each checked against its
// line's balance and added to the manifest.
#include "mic/importacion_mic.h"
#include "mic/importacion_mic_interno.h"

#include "crt/lineas_crt.h"
#include "crt/te_crt.h"
#include "mic/te_mic.h"
#include "mic/te_mic_interno.h"

#include <vector>

namespace dravolt {

using namespace importacion_mic_interno;

bool ImportacionMic::importo_asociaciones(const ElementoXml& asociaciones)
{
    std::vector<HijosXml> entradas;
    for (ElementoXml e = asociaciones.primer_hijo(); !e.isNull(); e = e.siguiente())
        entradas.emplace_back(e);
    bloqueo_crts_de_asociaciones(entradas);
    for (const HijosXml& e : entradas)
        if (importo_asociacion(e))
            return true;
    return false;
}

void ImportacionMic::bloqueo_crts_de_asociaciones(const std::vector<HijosXml>& entradas)
{
    // The stored CRTs the associations name are locked first, in key order, before their
    // balances are read and their lines' currency and package type written, as every writer
    // of CRT lines locks them.
    crt& x = ctx.carta_porte;
    QList<int> nombrados;
    for (const HijosXml& e : entradas) {
        const QString nro_crt = texto(e, "CRT", kNumeroCrt);
        if (nro_crt.isEmpty())
            continue;
        const int emp = empresa_por_documento(ctx.maestros.companias, texto(e, "EMPRESA"), m_empresas);
        const auto it = m_crts_archivo.constFind({emp, nro_crt});
        const int cod = it != m_crts_archivo.cend() ? it->codigo : x.doy_codigo(nro_crt, emp);
        if (cod > 0)
            nombrados << cod;
    }
    bloqueo_crts_para_saldos(x.base(), nombrados);
}

ImportacionMic::CrtDelArchivo* ImportacionMic::crt_de_asociacion(const QString& nro_crt, int emp)
{
    // Each CRT is loaded once, however many of its lines the file carries (the ones this file
    // created or found already are known).
    const auto it = nro_crt.isEmpty() ? m_crts_archivo.end() : m_crts_archivo.find({emp, nro_crt});
    if (it != m_crts_archivo.end())
        return &*it;
    crt& x = ctx.carta_porte;
    x.inicializo();
    if (nro_crt.isEmpty() || !x.cargo_crt(nro_crt, emp)) {
        m_errores << QStringLiteral("ASOCIACION: CRT ") + nro_crt + QStringLiteral(" no se pudo cargar.");
        return nullptr;
    }
    return &*recuerdo_crt(emp, nro_crt);
}

void ImportacionMic::leo_saldos_del_archivo()
{
    // Read for every CRT of the file not read yet, at once: nothing the file does before the
    // manifest's save changes their packages or allocations.
    QList<int> faltan;
    for (const CrtDelArchivo& c : std::as_const(m_crts_archivo))
        if (!c.con_saldos)
            faltan << c.codigo;
    if (faltan.isEmpty())
        return;
    const QHash<int, QHash<int, double>> saldos = saldos_bultos_de_lineas(ctx.carta_porte.base(), faltan);
    for (CrtDelArchivo& c : m_crts_archivo) {
        if (!c.con_saldos) {
            c.saldos = saldos.value(c.codigo);
            c.con_saldos = true;
        }
    }
}

bool ImportacionMic::importo_asociacion(const HijosXml& e)
{
    mic& m = ctx.manifiesto;
    const QString nro_crt = texto(e, "CRT", kNumeroCrt);
    const int emp = empresa_por_documento(ctx.maestros.companias, texto(e, "EMPRESA"), m_empresas);
    CrtDelArchivo* const del_archivo = crt_de_asociacion(nro_crt, emp);
    if (!del_archivo)
        return true;
    const CrtDelArchivo& c = *del_archivo;
    const int linea = entero(e, "LINEA");
    if (m.esta_Crt_en_las_lineas(c.codigo, linea)) {
        m_errores << QStringLiteral("ASOCIACION: la linea ") + QString::number(linea) + QStringLiteral(" del CRT ")
                         + nro_crt + QStringLiteral(" ya fue asociada al MIC.");
        return true;
    }
    const double bultos = real(e, "BULTOS");
    if (bultos == 0) {
        m_errores << QStringLiteral("ASOCIACION: CRT ") + nro_crt + QStringLiteral(" cantidad de bultos ")
                         + dos_decimales(bultos) + QStringLiteral(" invalida.");
        return true;
    }
    bool fallo = false;
    if (!c.con_saldos)
        leo_saldos_del_archivo();
    const double saldo_bultos = c.saldos.value(linea);
    if (bultos < 0 || supera(bultos, saldo_bultos)) {
        m_errores << QStringLiteral("ASOCIACION: CRT ") + nro_crt + QStringLiteral(" cantidad de bultos ")
                         + dos_decimales(bultos) + QStringLiteral(" supera el saldo de la linea.");
        fallo = true;
    }
    const double valor = real(e, "VALOR");
    const double bruto = real(e, "BRUTO");
    const double flete = real(e, "FLETE");
    const double seguro = real(e, "SEGURO");
    const QString pre = QStringLiteral("ASOCIACION: CRT ") + nro_crt + QStringLiteral(" linea[")
                        + QString::number(linea) + QStringLiteral("] ");
    const int antes = m_errores.size();
    const int mon =
        codigo_nombre(e, "MONEDA", [&](const QString& n) { return moneda(ctx.maestros.monedas, n, m_vistos); }, pre, m_errores);
    const QString bulto = tipo_bulto(ctx.maestros.embalajes, e, pre, m_errores, m_vistos);
    if (fallo || m_errores.size() > antes || valor <= 0 || bruto <= 0 || flete <= 0 || seguro <= 0 || mon == 0
        || bulto.isEmpty()) {
        m_errores << QStringLiteral("ASOCIACION: CRT ") + nro_crt + QStringLiteral(" linea[") + QString::number(linea)
                         + QStringLiteral("] Error en datos obligatorios.");
        return true;
    }
    Mic_linea& l = agrego_linea_asociada(c, linea);
    l.bultos = bultos;
    l.valor = valor;
    l.pesobruto = bruto;
    l.monto_flete = flete;
    l.monto_seguro = seguro;
    l.tipoBulto = bulto;
    l.moneda = mon;
    // A line of a CRT this file created that already holds this currency and package type
    // is left as it is; any other is changed by the line's owner, which refuses while another
    // manifest carries the line (the file is then not imported).
    const auto escrita = c.escritas.constFind(linea);
    if (escrita == c.escritas.cend() || escrita->first != mon || escrita->second != bulto)
        ctx.carta_porte.cambio_mercaderia_linea(c.codigo, linea, bulto, mon, m.id());
    return false;
}

Mic_linea& ImportacionMic::agrego_linea_asociada(const CrtDelArchivo& del_archivo, int linea)
{
    Mic_CRT& c = ctx.manifiesto.crts.agrego_crt(del_archivo.codigo);
    c.numero_crt = del_archivo.numero;
    c.imagen = del_archivo.imagen;
    if (c.imagen != 0) {
        mic_crt_imagen& im = c.imagenes.add_imagen(c.imagen);
        im.operacion = QStringLiteral("A");
        im.crt = del_archivo.codigo;
    }
    Mic_linea& l = c.lineas.add();
    l.linea = linea;
    l.operacion = QStringLiteral("A");
    l.operacion_dna = QStringLiteral("A");
    return l;
}

QHash<QPair<int, QString>, ImportacionMic::CrtDelArchivo>::iterator ImportacionMic::recuerdo_crt(int empresa,
                                                                                               const QString& numero)
{
    const crt& x = ctx.carta_porte;
    return m_crts_archivo.insert({empresa, numero}, CrtDelArchivo{x.Codigo, x.Numero, x.imagen, false, {}, {}});
}

}  // namespace dravolt
