#pragma once
// The main window with the document commands installed, on the manifest services' fixture: the
// services of the document table start empty (each test installs the fakes it needs), the
// desktop opener records what it is given, and stored manifests are made as a command finds them.

#include "base_servicios_mic.h"
#include "app/dialogos_prueba.h"
#include "app/forms/acciones_documentos.h"
#include "app/forms/principal.h"
#include "base/ajustes.h"
#include "crt/te_crt.h"
#include "database/te_config.h"
#include "mic/forms/leer_mic.h"
#include "mic/te_mic.h"
#include "parties/te_empresa.h"
#include "printing/forms/servicios_documentos.h"
#include "printing/motor/exportacion_pdf.h"
#include "reference/te_prorrateos.h"
#include "support/columna_prueba.h"
#include "support/espera_prueba.h"
#include "widgets/listviewex.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <functional>
#include <memory>

namespace dravolt::pruebas {

// A picture of the screen (of the window when there is no window system) into the folder that
// DRAVOLT_CAPTURAS names, when it is set.
inline void capturo(QWidget* w, const QString& nombre, Motor motor)
{
    if (!qEnvironmentVariableIsSet("DRAVOLT_CAPTURAS"))
        return;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w->window(), kLimiteEspera)) << "the window shown for " << nombre.toStdString();
    QApplication::processEvents();
    const QPixmap foto = QGuiApplication::platformName() == QLatin1String("offscreen")
                             ? w->window()->grab()
                             : QGuiApplication::primaryScreen()->grabWindow(0);
    foto.save(qEnvironmentVariable("DRAVOLT_CAPTURAS") + QLatin1Char('/') + nombre + QLatin1Char('_')
              + QString::fromStdString(nombre_motor({motor, 0})) + QStringLiteral(".png"));
}

// The row showing `numero` becomes the selected one.
inline void selecciono(TListViewEx* lista, const QString& numero)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (lista->topLevelItem(i)->text(0) == numero)
            return lista->setCurrentItem(lista->topLevelItem(i));
    ADD_FAILURE() << "no está en la lista: " << numero.toStdString();
}

class AccionesDocumentos : public PruebaServiciosMic {
protected:
    void SetUp() override
    {
        PruebaServiciosMic::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_guardados = servicios_documentos();
        servicios_documentos() = ServiciosDocumentos{};
        m_abridor = instalo_abridor_escritorio([this](const QString& a) {
            abiertos << a;
            return true;
        });
        gl_empresa_def = QStringLiteral("TRANSPORTES DEL SUR & CIA");
        principal = std::make_unique<TPrincipal>();
        instalo_acciones_documentos(*principal);
    }
    void TearDown() override
    {
        principal.reset();
        gl_prorrateos.reset();
        gl_config.reset();
        servicios_documentos() = m_guardados;
        instalo_abridor_escritorio(m_abridor);
        gl_empresa_def.clear();
        PruebaServiciosMic::TearDown();
    }

    QAction* accion(const char* nombre)
    {
        QAction* a = principal->busco_accion(QLatin1String(nombre));
        EXPECT_NE(a, nullptr) << nombre;
        return a;
    }
    void corro(const char* nombre)
    {
        QAction* a = accion(nombre);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled()) << nombre;
        a->trigger();
    }
    void instalo(const std::function<void(ServiciosDocumentos&)>& cambio)
    {
        cambio(servicios_documentos());
        actualizo_acciones_documentos(*principal);
    }

    // A stored manifest of the first company with a customs number (or none), state and pending
    // operation; with `cod_crt` it carries line 1 of that CRT, numbered at customs.
    int manifiesto(const QString& numero, const QString& dna, int estado, int cod_crt = 0)
    {
        mic& m = *gl_mic;
        m.inicializo();
        m.numero = numero;
        m.numero_dna = dna;
        m.empresa = k.empresa;
        m.camion = k.camion;
        m.chofer = k.chofer;
        m.estado = estado;
        m.tipo_reg = QStringLiteral("M");
        m.mic_aut = 1;
        m.modificado = false;
        if (cod_crt > 0) {
            Mic_CRT& c = m.crts.agrego_crt(cod_crt);
            c.numero_dna = 3;
            c.operacion = QStringLiteral("M");
            c.operacion_dna = QStringLiteral("X");      // stored as it is
            Mic_linea& l = c.lineas.agrego_linea(1);
            l.bultos = 1;
            l.pesobruto = 10;
            l.valor = 100;
            l.tipoBulto = QStringLiteral("BX");
            l.numerado = true;
            l.operacion = QStringLiteral("M");
            l.operacion_dna = QStringLiteral("X");
        }
        EXPECT_TRUE(m.salvo(false));
        if (!dna.isEmpty())
            m.seteo_numerado(m.id(), true);
        return m.id();
    }
    QString cabezal(int cod)
    {
        return filas_sql(db(), QStringLiteral("select estado, tipo_reg, numerado, modificado, mic_aut from TR600007 where codigo=%1")
                                   .arg(cod))
            .join(QLatin1Char(';'));
    }
    QString detalle(int cod)
    {
        return filas_sql(db(), QStringLiteral("select c.numero_dna, c.operacion, l.operacion, l.numerado from TR600008 c, TR600009 l "
                                              "where c.codigo=%1 and l.codigo=c.codigo and l.cod_crt=c.cod_crt")
                                   .arg(cod))
            .join(QLatin1Char(';'));
    }
    // The manifest picker: the row of that number chosen, then OK.
    static std::function<void(Tleer_mic*)> elijo_mic(const QString& numero, QString* titulo = nullptr)
    {
        return [numero, titulo](Tleer_mic* d) {
            if (titulo)
                *titulo = d->windowTitle();
            selecciono(d->Lista, numero);
            d->OKClick();
        };
    }

    std::unique_ptr<TPrincipal> principal;
    QStringList abiertos;

private:
    ServiciosDocumentos m_guardados;
    AbridorEscritorio m_abridor;
};

}  // namespace dravolt::pruebas
