// "Aceptar": the form's values checked, copied into the manifest and saved.
#include "base/ajustes.h"
#include "base/bitacora.h"
#include "base/fechas.h"
#include "base/mensajes.h"
#include "widgets/aviso_cambios.h"
#include "widgets/items_combo.h"
#include "reference/forms/utiles_formularios.h"
#include "reference/obj_paises.h"
#include "reference/te_lugares.h"
#include "parties/forms/utiles_partes.h"
#include "parties/te_camiones.h"
#include "parties/te_empresa.h"
#include "parties/te_propietarios.h"
#include "parties/te_semis.h"
#include "parties/te_tipo_transp.h"
#include "mic/forms/frm_manifiestos.h"
#include "mic/forms/frm_manifiestos_comun.h"
#include "mic/servicios_web_mic.h"
#include "mic/te_mic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <algorithm>

namespace dravolt {

using namespace manifiestos;

namespace {

// Accepting the form runs from okClick: the widgets are read into one set of values, checked,
// copied into the global manifest, given a register state and saved, and a refusal leaves the form
// open. The order is fixed, because the copy dereferences optional values and counts on the checks
// having refused the empty ones. The company, truck and owner objects are shared, so a load
// replaces what an earlier step read, and the policy check relies on the truck loaded while
// reading the values. Remembering the itinerary and rebuilding the print come after the commit.
std::optional<QDate> fecha_valida(const QLineEdit* e)
{
    const auto f = leo_fecha_mascara(e);
    // An unreadable date and the zero date both come out as no value. The previous document's date
    // is read with leo_fecha_mascara directly instead, since a zero date is accepted there.
    if (!f || es_fecha_cero(*f))
        return std::nullopt;
    return f;
}

}  // namespace

// Besides reading the widgets it loads the chosen truck into gl_camiones and the trailer into
// gl_semis; acepto_valores later takes the owner and policy from gl_camiones without loading the
// truck again.
ValoresEditorMic TFrm_Manifiestos::valores()
{
    ValoresEditorMic v;
    v.numero = numero->text();
    v.empresa = elegido(empresa);
    v.pais_origen = elegido(paisorigen);
    v.pais_destino = elegido(paisdestino);
    v.tipo_transp = elegido(tipotransporte);
    // Judged by the items, not by the widget: with none or one in the list there is nothing to
    // choose.
    v.tipo_transp_visible = tipotransporte->count() > 1;
    v.fecha_cruce = fecha_valida(fecha);
    v.fecha_emision = fecha_valida(fecha_emision);
    v.fecha_llegada = fecha_valida(fecha_llegada);
    v.dias = dias->text();
    // value_or(0) keeps *v.empresa from being read when no company is chosen. The number is looked
    // up trimmed, as copio_al_mic stores it.
    if (gl_mic && v.empresa.value_or(0) > 0)
        v.numero_existe = gl_mic->existe_mic(numero->text().trimmed(), *v.empresa, gl_mic->id());
    v.partida = elegido(partida);
    v.destino = destino->currentText();
    v.camion = elegido(mat_trac);
    v.tipo = elegido(tipo);
    v.ingreso = elegido(ingreso);
    v.salida = elegido(salida);
    v.matricula_camion = mat_trac->currentText();
    if (gl_camiones && v.camion.value_or(0) > 0 && gl_camiones->cargo(*v.camion))
        v.camion_sin_propietario = gl_camiones->propietario == 0;
    v.semi = codigo_elegido(mat_ac);
    v.matricula_semi = mat_ac->currentText();
    if (gl_semis && v.semi > 0 && gl_semis->cargo(v.semi))
        v.semi_sin_propietario = gl_semis->propietario == 0;
    v.ruta = ruta->toPlainText();
    // The route counts as untouched only with three saved pieces and a memo that still equals
    // m_ruta_mostrada; one added space makes it a changed route.
    v.ruta_sin_cambios = m_ruta_guardada.size() == 3 && v.ruta == m_ruta_mostrada;
    if (const std::optional<EspacioCasilla> e = espacio_de_ruta(); e && !e->entra())
        v.ruta_no_entra = rechazo_espacio_casilla(*e, QStringLiteral("La Ruta"), kPapelMic);
    v.ciudad_salida = elegido(ciudad_salida);
    v.ciudad_entrada = elegido(ciudad_entrada);
    v.aduana_entrada = elegido(aduana_entrada);
    v.lugar_op_entrada = elegido(lugar_op_entrada);
    v.aduana_destino = elegido(aduana_destino);
    v.lugar_op_destino = elegido(lugar_op_destino);
    // An office with an empty list of places is reported by name; with no office chosen an empty
    // list means nothing, so the code is tested first.
    if (codigo_elegido(aduana_entrada) != 0 && lugar_op_entrada->count() == 0)
        v.aduana_entrada_sin_lugares = aduana_entrada->currentText();
    if (codigo_elegido(aduana_destino) != 0 && lugar_op_destino->count() == 0)
        v.aduana_destino_sin_lugares = aduana_destino->currentText();
    v.chofer = elegido(choferes);
    // A numbered manifest with no CRTs counts as showing the officialisation fields even when the
    // group is hidden. okClick leaves FechaOficializacion untouched when this is false.
    v.oficializacion_visible = grupo_oficializacion->isVisible() || (gl_mic && gl_mic->numerado && gl_mic->crts.Count() == 0);
    v.fecha_ofi = texto_mascara(fecha_ofi);
    v.hora_ofi = hora_ofi->text();
    if (gl_paises)
        v.pais_local = gl_paises->doy_nombre(kPaisLocal);
    return v;
}

bool TFrm_Manifiestos::rechazo_mic(const RechazoMic& r)
{
    // The message comes first, then the page, then the cursor, so that the field is in view when
    // it gets the focus. The constant false lets a caller refuse with a single return.
    if (!r.mensaje.isEmpty())
        muestro_mensaje_error(r.mensaje);
    // The page is matched by its visible tab text, so a caption changed in the form must be
    // changed in the refusals too; without a match the current page stays.
    for (int i = 0; i < paginas->count(); ++i)
        if (!r.pagina.isEmpty() && paginas->tabText(i) == r.pagina)
            paginas->setCurrentIndex(i);
    if (!r.foco.isEmpty())
        if (auto* w = findChild<QWidget*>(r.foco))
            w->setFocus();
    if (r.foco == QLatin1String("ruta") && r.chequeo == ChequeoMic::Ruta && ruta->toPlainText().trimmed().isEmpty())
        ruta->clear();
    return false;
}

namespace {

bool pregunta_no_ok(PreguntaMic tipo, const QString& texto)
{
    return tipo == PreguntaMic::Informacion ? pregunto_informacion(texto) : pregunto_confirmacion(texto);
}

}  // namespace

void TFrm_Manifiestos::okClick()
{
    if (!gl_mic)
        return;
    mic& m = *gl_mic;
    ValoresEditorMic v;
    if (!acepto_valores(m, v))
        return;
    // The copy into the manifest.
    const QStringList partes = *ruta_a_guardar(v.ruta, m_ruta_mostrada, m_ruta_guardada);
    copio_al_mic(m, v, partes);
    // Read after the copy, so it follows the type just chosen: type 0 with aduana_ingreso 12 and
    // aduana_partida 30 gives 12, another type gives 30. The itinerary is stored under this code.
    const int frontera = m.tipo == 0 ? m.aduana_ingreso : m.aduana_partida;
    const bool ofi_visible = v.oficializacion_visible;
    // An untouched mask still holds its slashes and blanks: "  /  /    " loses the slashes, then
    // the blanks, and counts as empty.
    const bool fecha_ofi_vacia = v.fecha_ofi.trimmed().remove(QLatin1Char('/')).trimmed().isEmpty();
    if (ofi_visible && !fecha_ofi_vacia)
        m.FechaOficializacion = *fecha_oficializacion(v.fecha_ofi, v.hora_ofi);
    else if (ofi_visible)
        m.FechaOficializacion.clear();
    const CodigoMic cod = codigo_al_guardar(m, ofi_visible, fecha_ofi_vacia);
    dravolt::empresa* numeracion = nullptr;
    if (!acepto_numero(m, numeracion))
        return;
    // The data service, before any transaction opens.
    bool fallo_dna = false;
    // Asked only when the deposit or the date is missing. codigo_al_guardar has already put the
    // typed number in m.numero_dna, and a failure does not stop the save: it is told at the end.
    if (!cod.desnumero && !m.numero_dna.trimmed().isEmpty() && (m.deposito.trimmed().isEmpty() || m.fecha_manif.trimmed().isEmpty()))
        fallo_dna = !obtengo_datos_dna();

    QString error;
    const GuardadoMic g = salvo_mic_editor(m, numeracion, cod.desnumero, cambios_lineas, &error);
    if (rechazo_guardado(m, g, numeracion, error))
        return;
    // Emptied only once saved: after a refusal the pending line changes are still there for the
    // next attempt.
    cambios_lineas.clear();
    const bool era_alta = alta;
    alta = false;
    termino_guardado(m, era_alta, frontera, partes, fallo_dna);
}

// The form's values read and checked as the save will take them; false when refused (its message
// shown, the cursor on the field).
bool TFrm_Manifiestos::acepto_valores(mic& m, ValoresEditorMic& v)
{
    std::optional<RechazoMic> r;
    if (!sin_errores([&] {
            v = valores();
            // The print type decides the policy check; it reads the header as it will be saved.
            m.tipo = v.tipo.value_or(m.tipo);
            // doy_tipoImpresion reads the manifest, not v. An empty type or crossing date keeps
            // the manifest's own, while an empty office or truck becomes 0.
            m.aduana_ingreso = v.ingreso.value_or(0);
            m.aduana_partida = v.salida.value_or(0);
            m.fecha_cruce = v.fecha_cruce.value_or(m.fecha_cruce);
            m.camion = v.camion.value_or(0);
            v.tipo_impresion = m.doy_tipoImpresion();
            if (v.tipo_impresion == 1 && gl_empresa && gl_propietarios && v.empresa.value_or(0) > 0) {
                gl_empresa->cargo(*v.empresa);
                // Emptied first, so that a truck without an owner does not inherit the rol of an
                // owner loaded earlier.
                gl_propietarios->inicializo();
                if (gl_camiones->propietario > 0)
                    gl_propietarios->cargo(gl_camiones->propietario);
                // The empty rol is ruled out, otherwise a missing owner and a company without
                // nro_doc_ex would match as equal blanks.
                v.camion_de_la_empresa = !gl_propietarios->rol.isEmpty() && gl_propietarios->rol == gl_empresa->nro_doc_ex;
                v.poliza_empresa = gl_empresa->nroSeguro;
                v.poliza_camion = gl_camiones->nroSeguro;
            }
            r = chequeo_editor_mic(v, [](PreguntaMic t, const QString& texto) { return pregunta_no_ok(t, texto); });
        }))
        return false;
    if (r)
        return rechazo_mic(*r);
    if (const QString exceso = exceso_bultos_contenedores(m); !exceso.isEmpty())
        return rechazo_mic({ChequeoMic::Ninguno, exceso, QStringLiteral("Contenedores"), QStringLiteral("asos_contenedores")});

    // A date of the previous document the calendar does not have is refused on its page, never
    // dropped.
    if (!leo_fecha_mascara(fecha_doc_pre)) {
        // Climbs from the field through its parents until one is a page of the tab widget; indexOf
        // gives -1 for the others.
        for (QWidget* w = fecha_doc_pre; w; w = w->parentWidget())
            if (const int i = paginas->indexOf(w); i >= 0) {
                paginas->setCurrentIndex(i);
                break;
            }
        fecha_o_rechazo(fecha_doc_pre, QStringLiteral("Fecha del documento previo incorrecta"));
        return false;
    }
    return true;
}

void TFrm_Manifiestos::copio_al_mic(mic& m, const ValoresEditorMic& v, const QStringList& partes)
{
    // value() gives an empty string past the end, so a route of one piece leaves ruta2 and ruta3
    // empty.
    m.ruta1 = partes.value(0);
    m.ruta2 = partes.value(1);
    m.ruta3 = partes.value(2);
    m.numero = numero->text().trimmed();
    m.empresa = *v.empresa;
    m.tipo = *v.tipo;
    m.tipo_transp = v.tipo_transp.value_or(0);
    m.pais_origen = *v.pais_origen;
    m.pais_destino = *v.pais_destino;
    m.ciudad_partida = codigo_elegido(partida);
    m.ciudad_salida = codigo_elegido(ciudad_salida);
    m.ciudad_destino = codigo_elegido(destino);
    m.ciudad_entrada = codigo_elegido(ciudad_entrada);
    m.fecha_cruce = *v.fecha_cruce;
    m.fecha_llegada = *v.fecha_llegada;
    m.fecha_emision = *v.fecha_emision;
    m.dias = v.dias.trimmed().toInt();
    m.camion = *v.camion;
    m.semi = v.semi;
    m.chofer = codigo_elegido(choferes);
    m.segundoChofer = codigo_elegido(cmbSegundoChofer);
    m.cantidadPasajeros = txtCantidadPasajeros->text().toInt();
    m.aduana_ingreso = codigo_elegido(ingreso);
    m.aduana_partida = codigo_elegido(salida);
    m.aduana_entrada = codigo_elegido(aduana_entrada);
    m.aduana_destino = codigo_elegido(aduana_destino);
    m.lugar_op_entrada = codigo_elegido(lugar_op_entrada);
    m.lugar_op_destino = codigo_elegido(lugar_op_destino);
    m.transito = transito->isChecked();
    m.celular = celular->text();
    // The position in the list is what gets stored, so reordering the items would change the
    // meaning of saved manifests; no selection, -1, becomes 0.
    m.tipo_doc_pre = tipo_doc_pre->currentIndex() < 0 ? 0 : tipo_doc_pre->currentIndex();
    m.tipo_transp_doc_pre = gl_tipo_transp ? gl_tipo_transp->doy_codigo(tipo_transp_pre->currentText()) : 0;
    m.tipo_mic_doc_pre = std::max(0, tipo_mic_doc_pre->currentIndex());
    m.nro_mic_doc_pre = nro_mic_doc_pre->text();
    m.depo_mic_doc_pre = recinto_doc_pre->text();
    m.fecha_mic_doc_pre = *leo_fecha_mascara(fecha_doc_pre);
    m.gex_doc_pre = gex_doc_pre->text();
}

// The manifest's register type and state for this save, from what was numbered and changed.
CodigoMic TFrm_Manifiestos::codigo_al_guardar(mic& m, bool ofi_visible, bool fecha_ofi_vacia)
{
    SituacionMic s;
    s.numerado = m.numerado;
    s.nro_habilitado = nro->isEnabled();
    s.nro = nro->text();
    s.numero_dna = m.numero_dna;
    s.tiene_cambios = m.tiene_cambios;
    s.crts_cambiaron = m.crts.tiene_cambios();
    s.oficializar_lastre = chkOficializar->isChecked();
    s.oficializacion_visible = ofi_visible;
    s.fecha_ofi_vacia = fecha_ofi_vacia;
    // The previous state is taken before the lines below overwrite it with the result.
    s.antes = {m.tipo_reg, m.estado, m.modificado, m.tiene_cambios, false};
    const CodigoMic cod = codigo_y_estado_mic(s);
    m.tipo_reg = cod.tipo_reg;
    m.estado = cod.estado;
    m.modificado = cod.modificado;
    m.tiene_cambios = cod.tiene_cambios;
    // A disabled number field leaves numero_dna alone, and so does a save that takes the number
    // away.
    if (s.nro_habilitado && !cod.desnumero)
        m.numero_dna = nro->text().trimmed();
    return cod;
}

// A new manifest's number against its company's numbering format: false when the clerk stops.
// `numeracion` is the company that numbers it.
bool TFrm_Manifiestos::acepto_numero(mic& m, dravolt::empresa*& numeracion)
{
    // Check 29: the number against the company's numbering format.
    if (alta && gl_empresa) {
        // Stays true when the company cannot be read: only the clerk's no stops the save.
        bool sigo = true;
        sin_errores([&] {
            gl_empresa->cargo(m.empresa);
            if (!numero_mic_cumple_formato(*gl_empresa, m.numero, m.pais_destino))
                sigo = pregunto_error(m.numero + QStringLiteral(" no cumple el formato establecido. ¿Desea continuar?"));
        });
        if (!sigo)
            return false;
        // Borrowed pointer; gl_empresa keeps the ownership. For an existing manifest it stays
        // null.
        numeracion = gl_empresa.get();
    }
    return true;
}

// A save that did not happen shown on the form; false when it was saved.
bool TFrm_Manifiestos::rechazo_guardado(mic& m, GuardadoMic g, dravolt::empresa* numeracion, const QString& error)
{
    if (g == GuardadoMic::NumeroExiste)
        return !rechazo_mic({ChequeoMic::NumeroExiste, textos_chequeo_mic(ChequeoMic::NumeroExiste).value(0), {},
                             QStringLiteral("numero")});
    if (g != GuardadoMic::Fallo)
        return false;
    // The save was given this company to number with, so it is read again rather than kept as the
    // failed attempt left it.
    if (numeracion)
        sin_errores([&] { gl_empresa->cargo(m.empresa); });
    // Lines another workstation took out of their CRT cannot be assigned again: they leave
    // the list, and the clerk is told which.
    QStringList quitadas;
    sin_errores([&] { quitadas = quito_lineas_inexistentes(m, cambios_lineas); });
    if (!quitadas.isEmpty()) {
        aviso->marco();
        mostrar_crt_afectados();
        sin_errores([&] { crtsChange(); });
        paginas->setCurrentIndex(0);
        muestro_mensaje_error(aviso_lineas_quitadas(quitadas));
        return true;
    }
    muestro_mensaje_error(QStringLiteral("No se pudo guardar el MIC/DTA. Error: ") + error);
    return true;
}

// What follows a save: the ballast and itinerary kept, the print rebuilt, the data service's
// failure told; then the editor closes.
void TFrm_Manifiestos::termino_guardado(mic& m, bool era_alta, int frontera, const QStringList& partes, bool fallo_dna)
{
    // After the commit: each failure is shown and the saved manifest stays.
    sin_errores([&] { m.Lastre_Anterior_Sin_Oficializar(); });
    if (gl_ruta)
        // The itinerary whole, as the memo shows it, so that the next manifest of the trip is
        // proposed exactly this text.
        sin_errores([&] { gl_ruta->salvo(m.ciudad_partida, m.ciudad_destino, frontera, {junto_piezas_ruta(partes)}); });
    gl_empresa_def = empresa->currentText();
    auto& impresion = impresion_mic();
    if (impresion.armo_campos_impresion) {
        bool rearmo = true;
        // A new manifest is built without asking; an existing one asks only when the setting is 1,
        // and otherwise is rebuilt too.
        if (!era_alta && leo_registro_entero(QStringLiteral("PREGUNTO_ARMADO")) == 1)
            rearmo = pregunto_confirmacion(QStringLiteral("¿Desea rearmar la impresión?"));
        if (rearmo)
            sin_errores([&] { impresion.armo_campos_impresion(1, m.id(), true); });
    }
    if (fallo_dna)
        muestro_informacion(QStringLiteral("El MIC/DTA ") + m.numero + QStringLiteral(" se guardó. ")
                            + QStringLiteral("No se pudo obtener datos del Mic desde DNA")
                            + QStringLiteral(" (depósito y fecha de numeración): ") + m_motivo_dna);
    accept();
}

bool TFrm_Manifiestos::obtengo_datos_dna()
{
    if (!gl_mic)
        return false;
    const LecturaDatosMic r = leo_datos_mic_dna(gl_mic->numero_dna);
    if (!r.correcta()) {
        qCWarning(lcGeneral).noquote() << "Datos del manifiesto desde DNA:" << r.motivo;
        m_motivo_dna = explico_fallo_datos_mic(r);
        return false;
    }
    // An answer without an original number still counts as success, but the date and deposit stay
    // as they were.
    if (!r.datos.nro_original.trimmed().isEmpty()) {
        gl_mic->fecha_manif = r.datos.fecha_num;
        gl_mic->deposito = r.datos.deposito.trimmed();
    }
    return true;
}

}  // namespace dravolt
