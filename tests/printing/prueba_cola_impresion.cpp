// Manifests, CRTs and back sides printed on the throw-away CUPS queue of scripts/cups-test-start:
// the jobs that arrive, their copies, paper and titles, and the texts pdftotext reads in them.

#include "printing/forms/servicios_documentos.h"
#include "base/ajustes.h"
#include "base/errores.h"
#include "printing/base_impresion.h"
#include "printing/forms/servicios_impresion.h"
#include "support/espera_prueba.h"
#include "support/pdf_prueba.h"
#include "support/utiles_prueba.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

using namespace dravolt;
using namespace dravolt::pruebas;

namespace {

struct TrabajoCups {
    int numero = 0;
    QString opciones;
    QString texto;      // what pdftotext reads in the document
    int copias() const
    {
        static const QRegularExpression re(QStringLiteral("(?:copias=|\\bcopies=)(\\d+)"));
        const auto m = re.match(opciones);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    bool a4() const { return opciones.contains(QRegularExpression(QStringLiteral("media=(iso_a4|A4)"))); }
};

class ColaImpresion : public BaseImpresion {
protected:
    void SetUp() override
    {
        m_cola = qEnvironmentVariable("DRAVOLT_TEST_CUPS_COLA");
        m_carpeta = qEnvironmentVariable("DRAVOLT_TEST_CUPS_TRABAJOS");
        if (m_cola.isEmpty() || m_carpeta.isEmpty() || qEnvironmentVariableIsEmpty("CUPS_SERVER"))
            GTEST_SKIP() << "CUPS de prueba no configurado (scripts/cups-test-start)";
        BaseImpresion::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(hay_programa(QStringLiteral("pdftotext")));
        instalo_fabrica_salida({});         // the real queue
        respuesta.impresora_doc = m_cola;
        respuesta.impresora_cont = m_cola;
        m_antes = ya_llegados();
    }
    QStringList ya_llegados() const { return QDir(m_carpeta).entryList({QStringLiteral("*.opciones")}, QDir::Files); }
    // The `n` jobs that arrived since the test began, in job order.
    std::vector<TrabajoCups> espero(int n) const
    {
        QStringList nuevos;
        const bool llegaron = espero_que(
            [&] {
                nuevos.clear();
                for (const QString& a : ya_llegados())
                    if (!m_antes.contains(a))
                        nuevos << a;
                return nuevos.size() >= n;
            },
            2 * kLimiteEspera);
        EXPECT_TRUE(llegaron) << "waited for " << n << " jobs in the queue's folder; " << nuevos.size() << " arrived";
        std::vector<TrabajoCups> r;
        for (const QString& a : nuevos) {
            TrabajoCups j;
            j.numero = a.chopped(9).toInt();
            QFile f(QDir(m_carpeta).filePath(a));
            if (f.open(QIODevice::ReadOnly))
                j.opciones = QString::fromUtf8(f.readAll());
            j.texto = pruebas::corro(QStringLiteral("pdftotext"), {QDir(m_carpeta).filePath(a.chopped(9) + QStringLiteral(".doc")),
                                                          QStringLiteral("-")});
            r.push_back(j);
        }
        std::sort(r.begin(), r.end(), [](const TrabajoCups& a, const TrabajoCups& b) { return a.numero < b.numero; });
        return r;
    }

    QString m_cola, m_carpeta;
    QStringList m_antes;
};

}  // namespace

TEST_P(ColaImpresion, ManifiestoConContinuacionYCrt)
{
    // A manifest of 3 CRTs (one continuation sheet), legend 1 and 2 extra copies: the cover and
    // the sheet each in a legend pass and an extra pass.
    for (int c = 11; c <= 13; ++c)
        crt_con_lineas(c, QStringLiteral("UY-%1").arg(c), {{1.0, 1}}, QStringLiteral("CT"));
    manifiesto(1, {11, 12, 13});
    leyendas_marcadas = {1};
    via_copias = 2;
    imprimo_mic(contexto_salida_impresion(), 1);
    // The CRT with both legends, 3 prints each.
    respuesta.cant_impresiones = 3;
    leyendas_marcadas = {1, 2};
    via_copias = 0;
    imprimo_crt(contexto_salida_impresion(), 11);
    EXPECT_TRUE(grabador.mensajes.empty()) << grabador.mensajes.front().texto.toStdString();

    const std::vector<TrabajoCups> j = espero(6);
    ASSERT_EQ(j.size(), 6u);
    const QList<int> esperadas{1, 2, 1, 2, 3, 3};
    for (size_t i = 0; i < j.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(j[i].copias(), esperadas[static_cast<int>(i)]) << j[i].opciones.toStdString();
        EXPECT_TRUE(j[i].a4()) << j[i].opciones.toStdString();
        EXPECT_TRUE(j[i].opciones.contains(i < 4 ? QStringLiteral("titulo=M-1") : QStringLiteral("titulo=UY-11")));
    }
    // Cover: its values and footers.
    EXPECT_TRUE(j[0].texto.contains(QStringLiteral("UY-11")) && j[0].texto.contains(QStringLiteral("JUAN PEREZ")));
    EXPECT_TRUE(j[0].texto.contains(QStringLiteral("ORIGINAL DESTINO"))) << j[0].texto.toStdString();
    EXPECT_TRUE(j[1].texto.contains(QStringLiteral("Copia")));
    EXPECT_FALSE(j[1].texto.contains(QStringLiteral("ORIGINAL DESTINO")));
    // The continuation sheet: the second and third CRT.
    EXPECT_TRUE(j[2].texto.contains(QStringLiteral("UY-12")) && j[2].texto.contains(QStringLiteral("UY-13")));
    EXPECT_TRUE(j[2].texto.contains(QStringLiteral("ORIGINAL DESTINO")));
    EXPECT_TRUE(j[3].texto.contains(QStringLiteral("Copia")));
    // The CRT: its values and each legend.
    EXPECT_TRUE(j[4].texto.contains(QStringLiteral("REMITENTE SA")));
    EXPECT_TRUE(j[4].texto.contains(QStringLiteral("PRIMER ORIGINAL")));
    EXPECT_TRUE(j[5].texto.contains(QStringLiteral("SEGUNDO \"ÁÉ\""))) << j[5].texto.toStdString();
}

TEST_P(ColaImpresion, DorsoPorElDialogoDelSistema)
{
    instalo_servicios_impresion(contexto_salida_impresion);
    grabo_registro(QStringLiteral("PRINTERMIC"), m_cola);
    QString ofrecida;
    en_el_dialogo([&](QWidget* w) {
        ofrecida = w->windowTitle();
        qobject_cast<QDialog*>(w)->accept();
    });
    servicios_documentos().imprimo_dorso(6, 2);
    EXPECT_EQ(ofrecida, QStringLiteral("DORSO CRT"));
    EXPECT_TRUE(grabador.mensajes.empty());
    const std::vector<TrabajoCups> j = espero(1);
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0].copias(), 2) << j[0].opciones.toStdString();
    EXPECT_TRUE(j[0].opciones.contains(QStringLiteral("titulo=DORSO CRT")));

    // Cancelled: nothing is sent. The queue keeps the order of what it is sent, so the job of a
    // print accepted after it is the next to arrive.
    en_el_dialogo([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    servicios_documentos().imprimo_dorso(5, 1);
    en_el_dialogo([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
    servicios_documentos().imprimo_dorso(6, 3);
    const std::vector<TrabajoCups> k = espero(2);
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[1].copias(), 3) << "the job after the cancelled print: " << k[1].opciones.toStdString();
}

INSTANCIO_MOTORES(ColaImpresion);
