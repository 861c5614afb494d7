#include "support/relay_prueba.h"

#include <QtEndian>

#include <zip.h>

namespace dravolt::pruebas {

QByteArray base64_de_cuerpo(const QByteArray& cuerpo)
{
    const int igual = cuerpo.indexOf('=');
    if (igual < 0)
        return QByteArray::fromPercentEncoding(cuerpo);
    return QByteArray::fromPercentEncoding(cuerpo.left(igual)) + '=' + QByteArray::fromPercentEncoding(cuerpo.mid(igual + 1));
}

bool leo_zip(const QByteArray& zip, std::vector<EntradaZip>& entradas)
{
    entradas.clear();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* fuente = zip_source_buffer_create(zip.constData(), static_cast<zip_uint64_t>(zip.size()), 0, &error);
    zip_t* z = fuente ? zip_open_from_source(fuente, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!z) {
        if (fuente)
            zip_source_free(fuente);
        zip_error_fini(&error);
        return false;
    }
    const auto u16 = [&zip](qsizetype i) { return qFromLittleEndian<quint16>(zip.constData() + i); };
    const auto u32 = [&zip](qsizetype i) { return qFromLittleEndian<quint32>(zip.constData() + i); };
    bool ok = true;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        EntradaZip e;
        zip_stat_t st;
        zip_stat_init(&st);
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        e.nombre = QString::fromUtf8(st.name);
        e.metodo = st.comp_method;
        zip_uint8_t sistema = 0;
        zip_uint32_t atributos = 0;
        zip_file_get_external_attributes(z, static_cast<zip_uint64_t>(i), 0, &sistema, &atributos);
        e.sistema = sistema;
        e.atributos_externos = atributos;
        if (zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0)) {
            e.contenido.resize(static_cast<qsizetype>(st.size));
            ok = ok && zip_fread(f, e.contenido.data(), st.size) == static_cast<zip_int64_t>(st.size);
            zip_fclose(f);
        }
        entradas.push_back(e);
    }
    zip_close(z);
    // The raw fields of the first entry: local header at 0, central directory after the data.
    if (!entradas.empty() && zip.size() >= 30 && u32(0) == 0x04034b50) {
        EntradaZip& e = entradas.front();
        e.version_necesaria = u16(4);
        e.banderas = u16(6);
        e.extra_local = u16(28);
        const qsizetype central = zip.indexOf(QByteArray("PK\x01\x02", 4));
        if (central > 0 && central + 46 <= zip.size())
            e.extra_central = u16(central + 30);
    }
    zip_error_fini(&error);
    return ok;
}

RelayPrueba::RelayPrueba()
{
    instalo();
}

RelayPrueba::RelayPrueba(const QString& certificado, const QString& clave) : m_servidor(certificado, clave)
{
    instalo();
}

void RelayPrueba::instalo()
{
    auto atiendo = [this](bool desa) {
        return [this, desa](const httplib::Request& req, httplib::Response& res) {
            PedidoRelay p;
            p.http.metodo = req.method;
            p.http.camino = req.path;
            p.http.encabezados = req.headers;
            p.http.cuerpo = req.body;
            p.desa = desa;
            p.base64 = base64_de_cuerpo(QByteArray::fromStdString(req.body));
            const auto zip = QByteArray::fromBase64Encoding(p.base64, QByteArray::AbortOnBase64DecodingErrors);
            p.base64_valido = static_cast<bool>(zip);
            if (zip)
                leo_zip(*zip, p.entradas);
            int estado;
            QByteArray cuerpo;
            std::string tipo;
            int demora;
            {
                std::lock_guard<std::mutex> l(m_mutex);
                m_pedidos.push_back(p);
                estado = m_estado;
                cuerpo = m_cuerpo;
                tipo = m_tipo;
                demora = m_demora;
            }
            if (demora > 0)
                m_servidor.espero(demora);
            res.status = estado;
            res.set_content(cuerpo.toStdString(), tipo);
        };
    };
    m_servidor.post("/soap/asWsDAE.exe", atiendo(false));
    m_servidor.post("/soap/asWsDAE.exe/desa", atiendo(true));
    m_servidor.arranco();
}

void RelayPrueba::respondo(int estado, const QByteArray& cuerpo, const std::string& tipo)
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_estado = estado;
    m_cuerpo = cuerpo;
    m_tipo = tipo;
}

std::vector<PedidoRelay> RelayPrueba::pedidos() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_pedidos;
}

}  // namespace dravolt::pruebas
