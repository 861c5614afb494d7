-- The menu bar, the toolbars and their buttons of the main window, in Spanish.
--
-- SAMPLE DATA. This is the menu a new installation starts with; the online updates of the
-- customs reference database replace these rows, so local changes here do not last.
--
-- TRMENU01: one row per menu item (TMenuItem), toolbar (TToolBar) or toolbar button
-- (TToolButton), arranged as a tree by padre (0 for the menu bar and the toolbars); evento names
-- the main window's action the element runs. imagen is the picture index of a button (or, for a
-- toolbar, its image list: 1 general, 2 documents, 3 master data); imagen_disab the picture of
-- the blank button that leads a bar (-1 none); barra_hija the toolbar a button opens; fila the
-- row of a toolbar in the stack of bars. caption and idioma are only written by the program for
-- the web-officialization item it adds when its row is missing. The single run of a schema
-- upgrade step is a technician's command (Ctrl+Alt+S): its menu row is hidden.
-- TRMENU02: the captions, by row and language.
create table TRMENU01 (
    id integer not null primary key,
    padre integer,
    nombre varchar(60),
    evento varchar(60),
    tipo varchar(20),
    visible integer,
    imagen integer,
    imagen_disab integer,
    barra_hija integer,
    fila integer,
    caption varchar(100),
    idioma varchar(5)
);
create index TRMENU01_PADRE on TRMENU01 (padre);

create table TRMENU02 (
    id integer not null,
    idioma varchar(5),
    caption varchar(100)
);
create unique index TRMENU02PX on TRMENU02 (id, idioma);


-- Menu bar
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1, 0, 'mnDatosGenerales', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2, 0, 'mnManifiestos', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (3, 0, 'mnConocimientos', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (4, 0, 'mnConsolidados', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (5, 0, 'mnImpresion', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (6, 0, 'mnHerramientas', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (7, 0, 'mnAyuda', '', 'TMenuItem', 1, -1, 0, 0, 0);

-- Menu: Datos Generales
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (101, 1, 'mnClientes', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1011, 101, 'mnNuevo_cliente', 'nuevo_cliente', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1012, 101, 'mnModificar_cliente', 'modificar_cliente', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1013, 101, 'mnEliminar_cliente', 'eliminar_cliente', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (102, 1, 'mnEmpresas', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1021, 102, 'mnNueva_empresa', 'nueva_empresa', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1022, 102, 'mnModificar_empresa', 'modificar_empresa', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (103, 1, 'mnRepresentantes', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1031, 103, 'mnNuevo_representante', 'nuevo_representante', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1032, 103, 'mnModificar_representante', 'modificar_representante', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1033, 103, 'mnEliminar_representante', 'eliminar_representante', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (104, 1, 'mnPropietarios', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1041, 104, 'mnNuevo_propietario', 'nuevo_propietario', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1042, 104, 'mnModificar_propietario', 'modificar_propietario', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1043, 104, 'mnEliminar_propietario', 'eliminar_propietario', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (105, 1, 'mnCamiones', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1051, 105, 'mnNuevo_camion', 'nuevo_camion', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1052, 105, 'mnModificar_camion', 'modificar_camion', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1053, 105, 'mnEliminar_camion', 'eliminar_camion', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1054, 105, 'mnListaCamiones', 'listaCamiones', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (106, 1, 'mnSemis', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1061, 106, 'mnNuevo_semi', 'nuevo_semi', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1062, 106, 'mnModificar_semi', 'modificar_semi', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1063, 106, 'mnEliminar_semi', 'eliminar_semi', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1064, 106, 'mnListaSemis', 'listaSemis', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (107, 1, 'mnChoferes', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1071, 107, 'mnNuevo_chofer', 'nuevo_chofer', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1072, 107, 'mnModificar_chofer', 'modificar_chofer', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1073, 107, 'mnEliminar_chofer', 'eliminar_chofer', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1074, 107, 'mnListaChoferes', 'listaChoferes', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (108, 1, 'mnCiudades', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1081, 108, 'mnNueva_ciudad', 'nueva_ciudad', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1082, 108, 'mnModificar_ciudad', 'modificar_ciudad', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1083, 108, 'mnReasignar_ciudad', 'reasignar_ciudad', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1084, 108, 'mnEliminar_ciudad', 'eliminar_ciudad', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (109, 1, 'mnAduanas', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1091, 109, 'mnNueva_aduana', 'Nueva_aduana', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1092, 109, 'mnModificar_aduana', 'Modificar_aduana', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1093, 109, 'mnEliminar_aduana', 'Eliminar_aduana', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (110, 1, 'mnTiposBulto', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1101, 110, 'mnTipBulNuevo', 'tipBulNuevo', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1102, 110, 'mnTipBulModificar', 'tipBulModificar', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1103, 110, 'mnTipBulEliminar', 'tipBulEliminar', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (1104, 110, 'mnTiposDeBultos', 'tiposDeBultos', 'TMenuItem', 1, -1, 0, 0, 0);

-- Menu: MIC/DTA
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (201, 2, 'mnNuevo_manifiesto', 'nuevo_manifiesto', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (202, 2, 'mnModificar_manifiesto', 'modificar_manifiesto', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (203, 2, 'mnEliminar_manifiesto', 'eliminar_manifiesto', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (204, 2, 'mnRestaurar_manif', 'restaurar_manif', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (205, 2, 'mnAutorizar_mic', 'autorizar_mic', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (206, 2, 'mnEnviosDna', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2061, 206, 'mnEnviar_dna', 'enviar_dna', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2062, 206, 'mnProceso_respuestas', 'proceso_respuestas', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2063, 206, 'mnEnviar_recibir', 'enviar_recibir', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2064, 206, 'mnLimpiar_envios_DNA', 'Limpiar_envios_DNA', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2065, 206, 'mnEnvioOfiWeb', 'EnvioOfiWeb', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (207, 2, 'mnImpresionMic', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2071, 207, 'mnImprimir_manifiesto', 'imprimir_manifiesto', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2072, 207, 'mnPdf_manifiesto', 'pdf_manifiesto', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2073, 207, 'mnPreview_mic_impr', 'preview_mic_impr', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2074, 207, 'mnEditar_mic_impr', 'editar_mic_impr', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2075, 207, 'mnRearmar_mic_impr', 'rearmar_mic_impr', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2076, 207, 'mnConf_Campos_Mic', 'Conf_Campos_Mic', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (208, 2, 'mnVoucher', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2081, 208, 'mnEnviar_voucher', 'enviar_voucher', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2082, 208, 'mnImprime_voucher', 'imprime_voucher', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (209, 2, 'mnImportarExportarMic', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2091, 209, 'mnMic_importar', 'mic_importar', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2092, 209, 'mnImportarPDF', 'ImportarPDF', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2093, 209, 'mnMic_exportar', 'mic_exportar', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2094, 209, 'mnMic_descargar', 'mic_descargar', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (210, 2, 'mnListadosMic', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2101, 210, 'mnListado', 'listado', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2102, 210, 'mnListado_mercaderiaPorTractor', 'listado_mercaderiaPorTractor', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (2103, 210, 'mnMenu_mic_crt', 'menu_mic_crt', 'TMenuItem', 1, -1, 0, 0, 0);

-- Menu: CRT
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (301, 3, 'mnNuevo_crt', 'nuevo_crt', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (302, 3, 'mnModificar_crt', 'modificar_crt', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (303, 3, 'mnDuplicar_crt', 'duplicar_crt', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (304, 3, 'mnEliminar_crt', 'eliminar_crt', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (305, 3, 'mnSaldar_crt', 'saldar_crt', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (306, 3, 'mnCrt_imagenes', 'crt_imagenes', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (307, 3, 'mnImpresionCrt', '', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (3071, 307, 'mnImprimir_crt', 'imprimir_crt', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (3072, 307, 'mnPdf_crt', 'pdf_crt', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (3073, 307, 'mnImportar_crt_pdf', 'importar_crt_pdf', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (3074, 307, 'mnPreview_crt_impr', 'preview_crt_impr', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (3075, 307, 'mnEditar_crt_impr', 'editar_crt_impr', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (3076, 307, 'mnRearmar_crt_impr', 'rearmar_crt_impr', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (308, 3, 'mnListadocrt', 'listadocrt', 'TMenuItem', 1, -1, 0, 0, 0);

-- Menu: Consolidados
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (401, 4, 'mnNuevoConsolidado', 'nuevoConsolidado', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (402, 4, 'mnModificarConsolidado', 'ModificarConsolidado', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (403, 4, 'mnEliminarConsolidado', 'eliminarConsolidado', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (404, 4, 'mnEnviar_consolidado', 'enviar_consolidado', 'TMenuItem', 1, -1, 0, 0, 0);

-- Menu: Impresion
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (501, 5, 'mnConfig_impresion', 'config_impresion', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (502, 5, 'mnAdminDeConfiguracionDeImpresion', 'adminDeConfiguracionDeImpresion', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (503, 5, 'mnImprimir_dorso', 'imprimir_dorso', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (504, 5, 'mnListoFuentesEnPDF', 'ListoFuentesEnPDF', 'TMenuItem', 1, -1, 0, 0, 0);

-- Menu: Herramientas
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (601, 6, 'mnConfiguracion', 'configuracion', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (602, 6, 'mnDirecciones_correo', 'direcciones_correo', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (603, 6, 'mnExportarDatosDravoltre', 'exportarDatosDravoltre', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (604, 6, 'mnActualizo_dna', 'actualizo_dna', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (605, 6, 'mnEjecutarActualizaciones', 'EjecutarActualizaciones', 'TMenuItem', 0, -1, 0, 0, 0);

-- Menu: Ayuda
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (701, 7, 'mnActualizaciones', 'actualizaciones', 'TMenuItem', 1, -1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (702, 7, 'mnAcerca', 'acerca', 'TMenuItem', 1, -1, 0, 0, 0);

-- Toolbars
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8001, 0, 'tbPrincipal', '', 'TToolBar', 1, 1, -1, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8002, 0, 'tbManifiestos', '', 'TToolBar', 0, 2, -1, 0, 1);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8003, 0, 'tbConocimientos', '', 'TToolBar', 0, 2, -1, 0, 1);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8004, 0, 'tbClientes', '', 'TToolBar', 0, 3, -1, 0, 1);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8005, 0, 'tbDatosGenerales', '', 'TToolBar', 0, 3, -1, 0, 1);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8011, 0, 'tbImpresionesMic', '', 'TToolBar', 0, 2, -1, 0, 2);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8012, 0, 'tbListadosMic', '', 'TToolBar', 0, 2, -1, 0, 2);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8013, 0, 'tbImpresionesCrt', '', 'TToolBar', 0, 2, -1, 0, 2);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8014, 0, 'tbListadosCrt', '', 'TToolBar', 0, 2, -1, 0, 2);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8015, 0, 'tbCamiones', '', 'TToolBar', 0, 3, -1, 0, 2);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8016, 0, 'tbSemis', '', 'TToolBar', 0, 3, -1, 0, 2);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8017, 0, 'tbChoferes', '', 'TToolBar', 0, 3, -1, 0, 2);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8018, 0, 'tbPropietarios', '', 'TToolBar', 0, 3, -1, 0, 2);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8019, 0, 'tbEmpresas', '', 'TToolBar', 0, 3, -1, 0, 2);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8020, 0, 'tbCiudades', '', 'TToolBar', 0, 3, -1, 0, 2);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8021, 0, 'tbAduanas', '', 'TToolBar', 0, 3, -1, 0, 2);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8022, 0, 'tbConfImpresion', '', 'TToolBar', 0, 3, -1, 0, 2);

-- Buttons of tbPrincipal
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8101, 8001, 'tbMenu_manifiestos', 'menu_manifiestos', 'TToolButton', 1, 0, 0, 8002, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8102, 8001, 'tbMenu_conocimientos', 'menu_conocimientos', 'TToolButton', 1, 1, 0, 8003, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8103, 8001, 'tbMenu_clientes', 'menu_clientes', 'TToolButton', 1, 2, 0, 8004, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8104, 8001, 'tbMenu_datos_generales', 'menu_datos_generales', 'TToolButton', 1, 3, 0, 8005, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8105, 8001, 'tbEnviar_dna', 'enviar_dna', 'TToolButton', 1, 4, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8106, 8001, 'TbActualiza', 'actualizo_dna', 'TToolButton', 1, 15, 0, 0, 0);

-- Buttons of tbManifiestos
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8107, 8002, 'tbNuevo_manifiesto', 'nuevo_manifiesto', 'TToolButton', 1, 0, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8108, 8002, 'tbModificar_manifiesto', 'modificar_manifiesto', 'TToolButton', 1, 1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8109, 8002, 'tbEliminar_manifiesto', 'eliminar_manifiesto', 'TToolButton', 1, 2, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8110, 8002, 'tbRestaurar_manif', 'restaurar_manif', 'TToolButton', 1, 3, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8111, 8002, 'tbMenu_impresiones_mic', 'menu_impresiones_mic', 'TToolButton', 1, 5, 0, 8011, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8112, 8002, 'tbMenu_manifiestos_listados', 'menu_manifiestos_listados', 'TToolButton', 1, 10, 0, 8012, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8113, 8002, 'tbMic_importar', 'mic_importar', 'TToolButton', 1, 11, 0, 0, 0);

-- Buttons of tbConocimientos
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8114, 8003, 'tbNuevo_crt', 'nuevo_crt', 'TToolButton', 1, 0, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8115, 8003, 'tbModificar_crt', 'modificar_crt', 'TToolButton', 1, 1, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8116, 8003, 'tbDuplicar_crt', 'duplicar_crt', 'TToolButton', 1, 4, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8117, 8003, 'tbEliminar_crt', 'eliminar_crt', 'TToolButton', 1, 2, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8118, 8003, 'tbMenu_impresiones_crt', 'menu_impresiones_crt', 'TToolButton', 1, 5, 0, 8013, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8119, 8003, 'tbMenu_crt_listados', 'menu_crt_listados', 'TToolButton', 1, 10, 0, 8014, 0);

-- Buttons of tbClientes
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8120, 8004, 'tbNuevo_cliente', 'nuevo_cliente', 'TToolButton', 1, 9, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8121, 8004, 'tbModificar_cliente', 'modificar_cliente', 'TToolButton', 1, 10, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8122, 8004, 'tbEliminar_cliente', 'eliminar_cliente', 'TToolButton', 1, 11, 0, 0, 0);

-- Buttons of tbDatosGenerales
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8123, 8005, 'tbMenu_camiones', 'menu_camiones', 'TToolButton', 1, 0, 0, 8015, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8124, 8005, 'tbMenu_semis', 'menu_semis', 'TToolButton', 1, 1, 0, 8016, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8125, 8005, 'tbMenu_choferes', 'menu_choferes', 'TToolButton', 1, 2, 0, 8017, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8126, 8005, 'tbMenu_propietarios', 'menu_propietarios', 'TToolButton', 1, 3, 0, 8018, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8127, 8005, 'tbMenu_empresas', 'menu_empresas', 'TToolButton', 1, 4, 0, 8019, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8128, 8005, 'tbMenu_ciudades', 'menu_ciudades', 'TToolButton', 1, 5, 0, 8020, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8129, 8005, 'tbMenu_aduanas', 'menu_aduanas', 'TToolButton', 1, 6, 0, 8021, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8130, 8005, 'tbMenu_conf_impr', 'menu_conf_impr', 'TToolButton', 1, 8, 0, 8022, 0);

-- Buttons of tbImpresionesMic
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8131, 8011, 'tbImprimir_manifiesto', 'imprimir_manifiesto', 'TToolButton', 1, 5, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8132, 8011, 'tbPdf_manifiesto', 'pdf_manifiesto', 'TToolButton', 1, 6, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8133, 8011, 'tbPreview_mic_impr', 'preview_mic_impr', 'TToolButton', 1, 7, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8134, 8011, 'tbEditar_mic_impr', 'editar_mic_impr', 'TToolButton', 1, 8, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8135, 8011, 'tbRearmar_mic_impr', 'rearmar_mic_impr', 'TToolButton', 1, 9, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8136, 8011, 'tbImprime_voucher', 'imprime_voucher', 'TToolButton', 1, 18, 0, 0, 0);

-- Buttons of tbListadosMic
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8137, 8012, 'tbListado', 'listado', 'TToolButton', 1, 10, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8138, 8012, 'tbListado_mercaderiaPorTractor', 'listado_mercaderiaPorTractor', 'TToolButton', 1, 10, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8139, 8012, 'tbMenu_mic_crt', 'menu_mic_crt', 'TToolButton', 1, 10, 0, 0, 0);

-- Buttons of tbImpresionesCrt
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8140, 8013, 'tbImprimir_crt', 'imprimir_crt', 'TToolButton', 1, 5, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8141, 8013, 'tbPdf_crt', 'pdf_crt', 'TToolButton', 1, 6, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8142, 8013, 'tbPreview_crt_impr', 'preview_crt_impr', 'TToolButton', 1, 7, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8143, 8013, 'tbEditar_crt_impr', 'editar_crt_impr', 'TToolButton', 1, 8, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8144, 8013, 'tbRearmar_crt_impr', 'rearmar_crt_impr', 'TToolButton', 1, 9, 0, 0, 0);

-- Buttons of tbListadosCrt
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8145, 8014, 'tbListadocrt', 'listadocrt', 'TToolButton', 1, 10, 0, 0, 0);

-- Buttons of tbCamiones
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8146, 8015, 'tbNuevo_camion', 'nuevo_camion', 'TToolButton', 1, 9, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8147, 8015, 'tbModificar_camion', 'modificar_camion', 'TToolButton', 1, 10, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8148, 8015, 'tbEliminar_camion', 'eliminar_camion', 'TToolButton', 1, 11, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8149, 8015, 'tbListaCamiones', 'listaCamiones', 'TToolButton', 1, 12, 0, 0, 0);

-- Buttons of tbSemis
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8150, 8016, 'tbNuevo_semi', 'nuevo_semi', 'TToolButton', 1, 9, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8151, 8016, 'tbModificar_semi', 'modificar_semi', 'TToolButton', 1, 10, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8152, 8016, 'tbEliminar_semi', 'eliminar_semi', 'TToolButton', 1, 11, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8153, 8016, 'tbListaSemis', 'listaSemis', 'TToolButton', 1, 12, 0, 0, 0);

-- Buttons of tbChoferes
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8154, 8017, 'tbNuevo_chofer', 'nuevo_chofer', 'TToolButton', 1, 9, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8155, 8017, 'tbModificar_chofer', 'modificar_chofer', 'TToolButton', 1, 10, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8156, 8017, 'tbEliminar_chofer', 'eliminar_chofer', 'TToolButton', 1, 11, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8157, 8017, 'tbListaChoferes', 'listaChoferes', 'TToolButton', 1, 12, 0, 0, 0);

-- Buttons of tbPropietarios
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8158, 8018, 'tbNuevo_propietario', 'nuevo_propietario', 'TToolButton', 1, 9, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8159, 8018, 'tbModificar_propietario', 'modificar_propietario', 'TToolButton', 1, 10, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8160, 8018, 'tbEliminar_propietario', 'eliminar_propietario', 'TToolButton', 1, 11, 0, 0, 0);

-- Buttons of tbEmpresas
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8161, 8019, 'tbNueva_empresa', 'nueva_empresa', 'TToolButton', 1, 9, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8162, 8019, 'tbModificar_empresa', 'modificar_empresa', 'TToolButton', 1, 10, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8163, 8019, 'tbNuevo_representante', 'nuevo_representante', 'TToolButton', 1, 14, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8164, 8019, 'tbModificar_representante', 'modificar_representante', 'TToolButton', 1, 14, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8165, 8019, 'tbEliminar_representante', 'eliminar_representante', 'TToolButton', 1, 11, 0, 0, 0);

-- Buttons of tbCiudades
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8166, 8020, 'tbNueva_ciudad', 'nueva_ciudad', 'TToolButton', 1, 9, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8167, 8020, 'tbModificar_ciudad', 'modificar_ciudad', 'TToolButton', 1, 10, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8168, 8020, 'tbReasignar_ciudad', 'reasignar_ciudad', 'TToolButton', 1, 13, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8169, 8020, 'tbEliminar_ciudad', 'eliminar_ciudad', 'TToolButton', 1, 11, 0, 0, 0);

-- Buttons of tbAduanas
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8170, 8021, 'tbNueva_aduana', 'Nueva_aduana', 'TToolButton', 1, 9, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8171, 8021, 'tbModificar_aduana', 'Modificar_aduana', 'TToolButton', 1, 10, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8172, 8021, 'tbEliminar_aduana', 'Eliminar_aduana', 'TToolButton', 1, 11, 0, 0, 0);

-- Buttons of tbConfImpresion
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8173, 8022, 'tbConfig_impresion', 'config_impresion', 'TToolButton', 1, 8, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8174, 8022, 'tbConf_Campos_Mic', 'Conf_Campos_Mic', 'TToolButton', 1, 8, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8175, 8022, 'tbImprimir_dorso', 'imprimir_dorso', 'TToolButton', 1, 15, 0, 0, 0);
insert into TRMENU01 (id, padre, nombre, evento, tipo, visible, imagen, imagen_disab, barra_hija, fila) values (8176, 8022, 'tbListoFuentesEnPDF', 'ListoFuentesEnPDF', 'TToolButton', 1, 16, 0, 0, 0);

-- Captions
insert into TRMENU02 (id, idioma, caption) values (1, 'ES', 'Datos Generales');
insert into TRMENU02 (id, idioma, caption) values (2, 'ES', 'MIC/DTA');
insert into TRMENU02 (id, idioma, caption) values (3, 'ES', 'CRT');
insert into TRMENU02 (id, idioma, caption) values (4, 'ES', 'Consolidados');
insert into TRMENU02 (id, idioma, caption) values (5, 'ES', 'Impresión');
insert into TRMENU02 (id, idioma, caption) values (6, 'ES', 'Herramientas');
insert into TRMENU02 (id, idioma, caption) values (7, 'ES', 'Ayuda');
insert into TRMENU02 (id, idioma, caption) values (101, 'ES', 'Clientes');
insert into TRMENU02 (id, idioma, caption) values (1011, 'ES', 'Nuevo Cliente');
insert into TRMENU02 (id, idioma, caption) values (1012, 'ES', 'Modificar Cliente');
insert into TRMENU02 (id, idioma, caption) values (1013, 'ES', 'Eliminar Cliente');
insert into TRMENU02 (id, idioma, caption) values (102, 'ES', 'Empresas');
insert into TRMENU02 (id, idioma, caption) values (1021, 'ES', 'Nueva Empresa');
insert into TRMENU02 (id, idioma, caption) values (1022, 'ES', 'Modificar Empresa');
insert into TRMENU02 (id, idioma, caption) values (103, 'ES', 'Representantes');
insert into TRMENU02 (id, idioma, caption) values (1031, 'ES', 'Nuevo Representante');
insert into TRMENU02 (id, idioma, caption) values (1032, 'ES', 'Modificar Representante');
insert into TRMENU02 (id, idioma, caption) values (1033, 'ES', 'Eliminar Representante');
insert into TRMENU02 (id, idioma, caption) values (104, 'ES', 'Propietarios');
insert into TRMENU02 (id, idioma, caption) values (1041, 'ES', 'Nuevo Propietario');
insert into TRMENU02 (id, idioma, caption) values (1042, 'ES', 'Modificar Propietario');
insert into TRMENU02 (id, idioma, caption) values (1043, 'ES', 'Eliminar Propietario');
insert into TRMENU02 (id, idioma, caption) values (105, 'ES', 'Camiones');
insert into TRMENU02 (id, idioma, caption) values (1051, 'ES', 'Nuevo Camión');
insert into TRMENU02 (id, idioma, caption) values (1052, 'ES', 'Modificar Camión');
insert into TRMENU02 (id, idioma, caption) values (1053, 'ES', 'Eliminar Camión');
insert into TRMENU02 (id, idioma, caption) values (1054, 'ES', 'Listado de Camiones');
insert into TRMENU02 (id, idioma, caption) values (106, 'ES', 'Semirremolques');
insert into TRMENU02 (id, idioma, caption) values (1061, 'ES', 'Nuevo Semi/Acoplado');
insert into TRMENU02 (id, idioma, caption) values (1062, 'ES', 'Modificar Semi/Acoplado');
insert into TRMENU02 (id, idioma, caption) values (1063, 'ES', 'Eliminar Semi/Acoplado');
insert into TRMENU02 (id, idioma, caption) values (1064, 'ES', 'Listado de Semis');
insert into TRMENU02 (id, idioma, caption) values (107, 'ES', 'Choferes');
insert into TRMENU02 (id, idioma, caption) values (1071, 'ES', 'Nuevo Chofer');
insert into TRMENU02 (id, idioma, caption) values (1072, 'ES', 'Modificar Chofer');
insert into TRMENU02 (id, idioma, caption) values (1073, 'ES', 'Eliminar Chofer');
insert into TRMENU02 (id, idioma, caption) values (1074, 'ES', 'Listado de Choferes');
insert into TRMENU02 (id, idioma, caption) values (108, 'ES', 'Ciudades');
insert into TRMENU02 (id, idioma, caption) values (1081, 'ES', 'Nueva Ciudad');
insert into TRMENU02 (id, idioma, caption) values (1082, 'ES', 'Modificar Ciudad');
insert into TRMENU02 (id, idioma, caption) values (1083, 'ES', 'Reasignar Ciudad');
insert into TRMENU02 (id, idioma, caption) values (1084, 'ES', 'Eliminar Ciudad');
insert into TRMENU02 (id, idioma, caption) values (109, 'ES', 'Aduanas');
insert into TRMENU02 (id, idioma, caption) values (1091, 'ES', 'Nueva Aduana');
insert into TRMENU02 (id, idioma, caption) values (1092, 'ES', 'Modificar Aduana');
insert into TRMENU02 (id, idioma, caption) values (1093, 'ES', 'Eliminar Aduana');
insert into TRMENU02 (id, idioma, caption) values (110, 'ES', 'Tipos de Bulto');
insert into TRMENU02 (id, idioma, caption) values (1101, 'ES', 'Nuevo Tipo de Bulto');
insert into TRMENU02 (id, idioma, caption) values (1102, 'ES', 'Modificar Tipo de Bulto');
insert into TRMENU02 (id, idioma, caption) values (1103, 'ES', 'Eliminar Tipo de Bulto');
insert into TRMENU02 (id, idioma, caption) values (1104, 'ES', 'Listado de Tipos de Bulto');
insert into TRMENU02 (id, idioma, caption) values (201, 'ES', 'Nuevo MIC/DTA');
insert into TRMENU02 (id, idioma, caption) values (202, 'ES', 'Modificar MIC/DTA');
insert into TRMENU02 (id, idioma, caption) values (203, 'ES', 'Eliminar MIC/DTA');
insert into TRMENU02 (id, idioma, caption) values (204, 'ES', 'Restaurar MIC/DTA');
insert into TRMENU02 (id, idioma, caption) values (205, 'ES', 'Ingresar Autorización');
insert into TRMENU02 (id, idioma, caption) values (206, 'ES', 'Envíos a DNA');
insert into TRMENU02 (id, idioma, caption) values (2061, 'ES', 'Enviar a DNA');
insert into TRMENU02 (id, idioma, caption) values (2062, 'ES', 'Procesar Respuestas');
insert into TRMENU02 (id, idioma, caption) values (2063, 'ES', 'Enviar y Recibir');
insert into TRMENU02 (id, idioma, caption) values (2064, 'ES', 'Limpiar Lista de Envíos');
insert into TRMENU02 (id, idioma, caption) values (2065, 'ES', 'Envio Oficializacion Web');
insert into TRMENU02 (id, idioma, caption) values (207, 'ES', 'Impresión');
insert into TRMENU02 (id, idioma, caption) values (2071, 'ES', 'Imprimir MIC/DTA');
insert into TRMENU02 (id, idioma, caption) values (2072, 'ES', 'Exportar MIC/DTA a PDF');
insert into TRMENU02 (id, idioma, caption) values (2073, 'ES', 'Vista Previa de Impresión');
insert into TRMENU02 (id, idioma, caption) values (2074, 'ES', 'Editar Impresión');
insert into TRMENU02 (id, idioma, caption) values (2075, 'ES', 'Rearmar Impresión');
insert into TRMENU02 (id, idioma, caption) values (2076, 'ES', 'Armado de Campos');
insert into TRMENU02 (id, idioma, caption) values (208, 'ES', 'Voucher');
insert into TRMENU02 (id, idioma, caption) values (2081, 'ES', 'Enviar Voucher por Correo');
insert into TRMENU02 (id, idioma, caption) values (2082, 'ES', 'Imprimir Voucher');
insert into TRMENU02 (id, idioma, caption) values (209, 'ES', 'Importar / Exportar');
insert into TRMENU02 (id, idioma, caption) values (2091, 'ES', 'Importar MIC/DTA');
insert into TRMENU02 (id, idioma, caption) values (2092, 'ES', 'Importar MIC/DTA desde PDF');
insert into TRMENU02 (id, idioma, caption) values (2093, 'ES', 'Exportar MIC/DTA');
insert into TRMENU02 (id, idioma, caption) values (2094, 'ES', 'Descargar MIC/DTA de DNA');
insert into TRMENU02 (id, idioma, caption) values (210, 'ES', 'Listados');
insert into TRMENU02 (id, idioma, caption) values (2101, 'ES', 'Listado de MIC/DTA');
insert into TRMENU02 (id, idioma, caption) values (2102, 'ES', 'Mercadería por Tractor');
insert into TRMENU02 (id, idioma, caption) values (2103, 'ES', 'Listado de MIC/DTA y CRT');
insert into TRMENU02 (id, idioma, caption) values (301, 'ES', 'Nuevo CRT');
insert into TRMENU02 (id, idioma, caption) values (302, 'ES', 'Modificar CRT');
insert into TRMENU02 (id, idioma, caption) values (303, 'ES', 'Duplicar CRT');
insert into TRMENU02 (id, idioma, caption) values (304, 'ES', 'Eliminar CRT');
insert into TRMENU02 (id, idioma, caption) values (305, 'ES', 'Saldar CRT');
insert into TRMENU02 (id, idioma, caption) values (306, 'ES', 'Imágenes de CRT');
insert into TRMENU02 (id, idioma, caption) values (307, 'ES', 'Impresión');
insert into TRMENU02 (id, idioma, caption) values (3071, 'ES', 'Imprimir CRT');
insert into TRMENU02 (id, idioma, caption) values (3072, 'ES', 'Exportar CRT a PDF');
insert into TRMENU02 (id, idioma, caption) values (3073, 'ES', 'Importar CRT desde PDF');
insert into TRMENU02 (id, idioma, caption) values (3074, 'ES', 'Vista Previa de Impresión');
insert into TRMENU02 (id, idioma, caption) values (3075, 'ES', 'Editar Impresión');
insert into TRMENU02 (id, idioma, caption) values (3076, 'ES', 'Rearmar Impresión');
insert into TRMENU02 (id, idioma, caption) values (308, 'ES', 'Listado de CRT');
insert into TRMENU02 (id, idioma, caption) values (401, 'ES', 'Nuevo Consolidado');
insert into TRMENU02 (id, idioma, caption) values (402, 'ES', 'Modificar Consolidado');
insert into TRMENU02 (id, idioma, caption) values (403, 'ES', 'Eliminar Consolidado');
insert into TRMENU02 (id, idioma, caption) values (404, 'ES', 'Enviar Consolidado a DNA');
insert into TRMENU02 (id, idioma, caption) values (501, 'ES', 'Configuración de Impresión');
insert into TRMENU02 (id, idioma, caption) values (502, 'ES', 'Administración de Configuraciones de Impresión');
insert into TRMENU02 (id, idioma, caption) values (503, 'ES', 'Imprimir Dorso');
insert into TRMENU02 (id, idioma, caption) values (504, 'ES', 'Fuentes de los PDF');
insert into TRMENU02 (id, idioma, caption) values (601, 'ES', 'Configuración');
insert into TRMENU02 (id, idioma, caption) values (602, 'ES', 'Direcciones de Correo');
insert into TRMENU02 (id, idioma, caption) values (603, 'ES', 'Exportar Datos');
insert into TRMENU02 (id, idioma, caption) values (604, 'ES', 'Actualizar Datos de Aduana');
insert into TRMENU02 (id, idioma, caption) values (605, 'ES', 'Ejecutar una Actualización');
insert into TRMENU02 (id, idioma, caption) values (701, 'ES', 'Versiones del Programa');
insert into TRMENU02 (id, idioma, caption) values (702, 'ES', 'Acerca de...');
insert into TRMENU02 (id, idioma, caption) values (8001, 'ES', 'Barra Principal');
insert into TRMENU02 (id, idioma, caption) values (8002, 'ES', 'MIC/DTA');
insert into TRMENU02 (id, idioma, caption) values (8003, 'ES', 'CRT');
insert into TRMENU02 (id, idioma, caption) values (8004, 'ES', 'Clientes');
insert into TRMENU02 (id, idioma, caption) values (8005, 'ES', 'Datos Generales');
insert into TRMENU02 (id, idioma, caption) values (8011, 'ES', 'Impresiones de MIC/DTA');
insert into TRMENU02 (id, idioma, caption) values (8012, 'ES', 'Listados de MIC/DTA');
insert into TRMENU02 (id, idioma, caption) values (8013, 'ES', 'Impresiones de CRT');
insert into TRMENU02 (id, idioma, caption) values (8014, 'ES', 'Listados de CRT');
insert into TRMENU02 (id, idioma, caption) values (8015, 'ES', 'Camiones');
insert into TRMENU02 (id, idioma, caption) values (8016, 'ES', 'Semirremolques');
insert into TRMENU02 (id, idioma, caption) values (8017, 'ES', 'Choferes');
insert into TRMENU02 (id, idioma, caption) values (8018, 'ES', 'Propietarios');
insert into TRMENU02 (id, idioma, caption) values (8019, 'ES', 'Empresas');
insert into TRMENU02 (id, idioma, caption) values (8020, 'ES', 'Ciudades');
insert into TRMENU02 (id, idioma, caption) values (8021, 'ES', 'Aduanas');
insert into TRMENU02 (id, idioma, caption) values (8022, 'ES', 'Configuración de Impresión');
insert into TRMENU02 (id, idioma, caption) values (8101, 'ES', 'MIC/DTA');
insert into TRMENU02 (id, idioma, caption) values (8102, 'ES', 'CRT');
insert into TRMENU02 (id, idioma, caption) values (8103, 'ES', 'Clientes');
insert into TRMENU02 (id, idioma, caption) values (8104, 'ES', 'Datos Generales');
insert into TRMENU02 (id, idioma, caption) values (8105, 'ES', 'Enviar a DNA');
insert into TRMENU02 (id, idioma, caption) values (8106, 'ES', 'Actualizar');
insert into TRMENU02 (id, idioma, caption) values (8107, 'ES', 'Nuevo');
insert into TRMENU02 (id, idioma, caption) values (8108, 'ES', 'Modificar');
insert into TRMENU02 (id, idioma, caption) values (8109, 'ES', 'Eliminar');
insert into TRMENU02 (id, idioma, caption) values (8110, 'ES', 'Restaurar');
insert into TRMENU02 (id, idioma, caption) values (8111, 'ES', 'Impresiones');
insert into TRMENU02 (id, idioma, caption) values (8112, 'ES', 'Listados');
insert into TRMENU02 (id, idioma, caption) values (8113, 'ES', 'Importar');
insert into TRMENU02 (id, idioma, caption) values (8114, 'ES', 'Nuevo');
insert into TRMENU02 (id, idioma, caption) values (8115, 'ES', 'Modificar');
insert into TRMENU02 (id, idioma, caption) values (8116, 'ES', 'Duplicar');
insert into TRMENU02 (id, idioma, caption) values (8117, 'ES', 'Eliminar');
insert into TRMENU02 (id, idioma, caption) values (8118, 'ES', 'Impresiones');
insert into TRMENU02 (id, idioma, caption) values (8119, 'ES', 'Listados');
insert into TRMENU02 (id, idioma, caption) values (8120, 'ES', 'Nuevo');
insert into TRMENU02 (id, idioma, caption) values (8121, 'ES', 'Modificar');
insert into TRMENU02 (id, idioma, caption) values (8122, 'ES', 'Eliminar');
insert into TRMENU02 (id, idioma, caption) values (8123, 'ES', 'Camiones');
insert into TRMENU02 (id, idioma, caption) values (8124, 'ES', 'Semis');
insert into TRMENU02 (id, idioma, caption) values (8125, 'ES', 'Choferes');
insert into TRMENU02 (id, idioma, caption) values (8126, 'ES', 'Propietarios');
insert into TRMENU02 (id, idioma, caption) values (8127, 'ES', 'Empresas');
insert into TRMENU02 (id, idioma, caption) values (8128, 'ES', 'Ciudades');
insert into TRMENU02 (id, idioma, caption) values (8129, 'ES', 'Aduanas');
insert into TRMENU02 (id, idioma, caption) values (8130, 'ES', 'Conf. Impresión');
insert into TRMENU02 (id, idioma, caption) values (8131, 'ES', 'Imprimir');
insert into TRMENU02 (id, idioma, caption) values (8132, 'ES', 'PDF');
insert into TRMENU02 (id, idioma, caption) values (8133, 'ES', 'Vista Previa');
insert into TRMENU02 (id, idioma, caption) values (8134, 'ES', 'Editar Impresión');
insert into TRMENU02 (id, idioma, caption) values (8135, 'ES', 'Rearmar');
insert into TRMENU02 (id, idioma, caption) values (8136, 'ES', 'Voucher');
insert into TRMENU02 (id, idioma, caption) values (8137, 'ES', 'MIC/DTA');
insert into TRMENU02 (id, idioma, caption) values (8138, 'ES', 'Por Tractor');
insert into TRMENU02 (id, idioma, caption) values (8139, 'ES', 'MIC/DTA y CRT');
insert into TRMENU02 (id, idioma, caption) values (8140, 'ES', 'Imprimir');
insert into TRMENU02 (id, idioma, caption) values (8141, 'ES', 'PDF');
insert into TRMENU02 (id, idioma, caption) values (8142, 'ES', 'Vista Previa');
insert into TRMENU02 (id, idioma, caption) values (8143, 'ES', 'Editar Impresión');
insert into TRMENU02 (id, idioma, caption) values (8144, 'ES', 'Rearmar');
insert into TRMENU02 (id, idioma, caption) values (8145, 'ES', 'CRT');
insert into TRMENU02 (id, idioma, caption) values (8146, 'ES', 'Nuevo');
insert into TRMENU02 (id, idioma, caption) values (8147, 'ES', 'Modificar');
insert into TRMENU02 (id, idioma, caption) values (8148, 'ES', 'Eliminar');
insert into TRMENU02 (id, idioma, caption) values (8149, 'ES', 'Listado');
insert into TRMENU02 (id, idioma, caption) values (8150, 'ES', 'Nuevo');
insert into TRMENU02 (id, idioma, caption) values (8151, 'ES', 'Modificar');
insert into TRMENU02 (id, idioma, caption) values (8152, 'ES', 'Eliminar');
insert into TRMENU02 (id, idioma, caption) values (8153, 'ES', 'Listado');
insert into TRMENU02 (id, idioma, caption) values (8154, 'ES', 'Nuevo');
insert into TRMENU02 (id, idioma, caption) values (8155, 'ES', 'Modificar');
insert into TRMENU02 (id, idioma, caption) values (8156, 'ES', 'Eliminar');
insert into TRMENU02 (id, idioma, caption) values (8157, 'ES', 'Listado');
insert into TRMENU02 (id, idioma, caption) values (8158, 'ES', 'Nuevo');
insert into TRMENU02 (id, idioma, caption) values (8159, 'ES', 'Modificar');
insert into TRMENU02 (id, idioma, caption) values (8160, 'ES', 'Eliminar');
insert into TRMENU02 (id, idioma, caption) values (8161, 'ES', 'Nueva');
insert into TRMENU02 (id, idioma, caption) values (8162, 'ES', 'Modificar');
insert into TRMENU02 (id, idioma, caption) values (8163, 'ES', 'Nuevo Repres.');
insert into TRMENU02 (id, idioma, caption) values (8164, 'ES', 'Modificar Repres.');
insert into TRMENU02 (id, idioma, caption) values (8165, 'ES', 'Eliminar Repres.');
insert into TRMENU02 (id, idioma, caption) values (8166, 'ES', 'Nueva');
insert into TRMENU02 (id, idioma, caption) values (8167, 'ES', 'Modificar');
insert into TRMENU02 (id, idioma, caption) values (8168, 'ES', 'Reasignar');
insert into TRMENU02 (id, idioma, caption) values (8169, 'ES', 'Eliminar');
insert into TRMENU02 (id, idioma, caption) values (8170, 'ES', 'Nueva');
insert into TRMENU02 (id, idioma, caption) values (8171, 'ES', 'Modificar');
insert into TRMENU02 (id, idioma, caption) values (8172, 'ES', 'Eliminar');
insert into TRMENU02 (id, idioma, caption) values (8173, 'ES', 'Configuración');
insert into TRMENU02 (id, idioma, caption) values (8174, 'ES', 'Armado Campos');
insert into TRMENU02 (id, idioma, caption) values (8175, 'ES', 'Dorso');
insert into TRMENU02 (id, idioma, caption) values (8176, 'ES', 'Fuentes PDF');
