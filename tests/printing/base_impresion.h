#pragma once
// The fixture of the printing tests: the assembly fixture with the copy legends of the tests,
// print jobs recorded instead of sent (queue, copies, title and what was drawn on each sheet),
// and a print dialog answered by the test.

#include "base/ajustes.h"
#include "printing/base_armado.h"
#include "printing/documentos_impresion.h"
#include "printing/leyendas.h"
#include "printing/motor/impresion_documentos.h"
#include "printing/te_impresion.h"
#include "support/grabador_mensajes.h"
#include "support/salida_grabada.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace dravolt::pruebas {

// Runs `accion` on the next modal dialog once it is shown.
inline void en_el_dialogo(std::function<void(QWidget*)> accion)
{
    auto* t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, accion] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            t->stop();
            t->deleteLater();
            accion(w);
        }
    });
    t->start();
}

// One recorded print job.
struct Trabajo {
    QString impresora;
    int copias = 0;
    QString titulo;
    std::shared_ptr<SalidaGrabada> salida;
    QString texto() const { return salida->hojas.value(0).todo_el_texto(); }
};

// An output that draws into a recording kept by the test.
class SalidaReenviada : public motor::Salida {
public:
    explicit SalidaReenviada(std::shared_ptr<SalidaGrabada> g) : m_g(std::move(g)) {}
    bool es_papel() const override { return true; }
    QPainter* comienzo_hoja(const motor::Hoja& hoja) override
    {
        QPainter* p = m_g->comienzo_hoja(hoja);
        m_error = m_g->error();
        return p;
    }
    bool termino() override
    {
        const bool ok = m_g->termino();
        m_error = m_g->error();
        return ok;
    }

private:
    std::shared_ptr<SalidaGrabada> m_g;
};

class BaseImpresion : public BaseArmado {
protected:
    BaseImpresion() : BaseArmado(false) {}

    void SetUp() override
    {
        BaseArmado::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gl_documentos);
        // What start-up gives a new database: the built-in templates.
        ASSERT_EQ(gl_plantilla_impresion->copio_predeterminadas(), 3);
        for (const char* v : {"AJUSTO_MIC", "HOJA_MIC", "AJUSTO_CRT", "HOJA_CRT", "PRINTERMIC", "PRINTERCRT", "PRINTERCONT"})
            grabo_registro(QLatin1String(v), QString());
        en_mic(QStringLiteral("delete from Tr000036"));
        en_mic(QStringLiteral("insert into Tr000036 (leytip, leynro, leydes) values ('MIC', 1, 'ORIGINAL DESTINO'), "
                              "('MIC', 2, 'DUPLICADO ADUANA Ñ'), ('MIC', 3, ''), ('CRT', 1, 'PRIMER ORIGINAL'), "
                              "('CRT', 2, 'SEGUNDO \"ÁÉ\"'), ('CRT', 3, '')"));
        instalo_fabrica_salida([this](const QString& impresora, int copias, const QString& titulo) {
            Trabajo t{impresora, copias, titulo, std::make_shared<SalidaGrabada>()};
            t.salida->papel = true;
            if (++m_cuenta == falla_en_trabajo)
                t.salida->falla_al_terminar = QStringLiteral("la cola no acepta trabajos");
            trabajos.push_back(t);
            return std::make_unique<SalidaReenviada>(t.salida);
        });
        instalo_dialogo_de_prueba();
        inicializo_seleccion_impresion();
    }

    // The print dialog answered by the test: `respuesta`, or Cancel for the dialogs in `cancelo`.
    void instalo_dialogo_de_prueba()
    {
        instalo_dialogo_impresion([this](const PedidoImpresion& p) -> std::optional<RespuestaImpresion> {
            pedidos.push_back(p);
            if (cancelo.count(static_cast<int>(pedidos.size())))
                return std::nullopt;
            marco(p.tipo);
            return respuesta;
        });
    }

    void TearDown() override
    {
        instalo_fabrica_salida({});
        instalo_dialogo_impresion({});
        instalo_dialogo_impresora({});
        BaseArmado::TearDown();
    }

    // What the dialog does on "Imprimir" with the legends: ticks those of `legendas` (from 1)
    // and sets the extra copies.
    void marco(int tipo)
    {
        gl_leyendas->CargoXTipo(tipo);
        for (int i = 0; i < gl_leyendas->Count(); ++i)
            gl_leyendas->get_item(i)->Marcada = leyendas_marcadas.contains(i + 1);
        gl_leyendas->copias = via_copias;
    }
    QStringList impresoras() const
    {
        QStringList r;
        for (const Trabajo& t : trabajos)
            r << t.impresora;
        return r;
    }
    QList<int> copias() const
    {
        QList<int> r;
        for (const Trabajo& t : trabajos)
            r << t.copias;
        return r;
    }
    // The footer text drawn on each job: the legend texts looked for on the sheet.
    static bool tiene(const Trabajo& t, const QString& texto) { return t.texto().contains(texto); }

    GrabadorMensajes grabador;
    std::vector<Trabajo> trabajos;
    std::vector<PedidoImpresion> pedidos;
    std::set<int> cancelo;              // dialogs (from 1) answered with Cancel
    QList<int> leyendas_marcadas;
    int via_copias = 0;
    int falla_en_trabajo = 0;           // the job (from 1) whose queue refuses it
    RespuestaImpresion respuesta{QStringLiteral("cola-doc"), QStringLiteral("cola-cont"), true, true, false, 0, 1};

private:
    int m_cuenta = 0;
};

}  // namespace dravolt::pruebas
