#pragma once
// The manifest editor driven as the user drives it, on both engines: a fixture with the sample
// parties and places, CRTs made on the way, the header of a new manifest filled and CRT lines
// allocated through the list.

#include "base_servicios_mic.h"
#include "app/objetos.h"
#include "parties/te_empresa.h"
#include "widgets/listviewex.h"
#include "crt/te_crt.h"
#include "mic/forms/frm_manifiestos.h"
#include "mic/te_mic.h"
#include "reference/obj_tablas.h"
#include "reference/te_bultos.h"
#include "reference/te_lugares.h"
#include "support/columna_prueba.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace dravolt::pruebas {

inline void elijo(QComboBox* combo, const QString& texto)
{
    const int i = combo->findText(texto, Qt::MatchExactly);
    ASSERT_GE(i, 0) << combo->objectName().toStdString() << ": " << texto.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

inline void tecleo(QLineEdit* edit, const QString& texto)
{
    edit->selectAll();
    edit->del();
    QTest::keyClicks(edit, texto);
}

inline void pulso(QAbstractButton* boton)
{
    QTest::mouseClick(boton, Qt::LeftButton);
}

// The texts of one column, row by row.
inline QStringList columna_lista(const QTreeWidget* l, int c)
{
    QStringList r;
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        r << l->topLevelItem(i)->text(c);
    return r;
}

class EditorMic : public PruebaServiciosMic {
protected:
    void SetUp() override
    {
        PruebaServiciosMic::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gl_ruta = std::make_unique<ruta>(db());
        gl_bultos = std::make_unique<bultos>(db(), dna());
        gl_calificadores_contenedores = std::make_unique<TCalificadores_Contenedores>(dna());
        gl_tamano_cont = std::make_unique<TTamano_cont>(dna(), false);
        gl_empresa_def = QStringLiteral("TRANSPORTES DEL SUR & CIA");
    }
    void TearDown() override
    {
        gl_ruta.reset();
        gl_bultos.reset();
        gl_calificadores_contenedores.reset();
        gl_tamano_cont.reset();
        gl_empresa_def.clear();
        impresion_mic() = ImpresionMic{};
        PruebaServiciosMic::TearDown();
    }
    double saldo_bultos(int cod_crt, int linea)
    {
        double v = 0, p = 0, b = 0;
        gl_crt->saldo_de_la_linea(cod_crt, linea, v, p, b);
        return b;
    }
    // The header of a new EGRESO manifest filled as the user fills it.
    void lleno_cabezal(TFrm_Manifiestos& f, const QString& numero)
    {
        tecleo(f.numero, numero);
        elijo(f.tipo, QStringLiteral("EGRESO"));
        elijo(f.paisorigen, QStringLiteral("URUGUAY"));
        elijo(f.partida, QStringLiteral("MONTEVIDEO"));
        elijo(f.paisdestino, QStringLiteral("ARGENTINA"));
        elijo(f.destino, QStringLiteral("BUENOS AIRES"));
        elijo(f.mat_trac, QStringLiteral("SAA1001"));
        elijo(f.salida, QStringLiteral("FRAY BENTOS"));
        elijo(f.ciudad_salida, QStringLiteral("MONTEVIDEO"));
        elijo(f.ciudad_entrada, QStringLiteral("BUENOS AIRES"));
        elijo(f.aduana_entrada, QStringLiteral("GUALEGUAYCHU"));
        elijo(f.lugar_op_entrada, QStringLiteral("PUENTE LIBERTADOR GRAL. SAN MARTIN"));
        elijo(f.aduana_destino, QStringLiteral("COLON"));
        elijo(f.lugar_op_destino, QStringLiteral("PUENTE GRAL. ARTIGAS"));
    }
    // Allocates line `fila` of the CRT through the list, by Enter on its row.
    void asigno(TFrm_Manifiestos& f, const QString& crt_numero, int fila)
    {
        elijo(f.empresa_crt, QStringLiteral("TRANSPORTES DEL SUR & CIA"));
        elijo(f.crts, crt_numero);
        ASSERT_GT(f.lista->topLevelItemCount(), fila);
        f.lista->setCurrentItem(f.lista->topLevelItem(fila));
        QTest::keyClick(f.lista, Qt::Key_Return);
    }
    QStringList fila_mic(const QString& columnas, int cod)
    {
        return filas_sql(db(), QStringLiteral("select ") + columnas + QStringLiteral(" from TR600007 where codigo=") + QString::number(cod));
    }
};

}  // namespace dravolt::pruebas
