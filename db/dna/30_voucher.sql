-- Voucher templates (TR600114) of the customs reference database.
--
-- THESE ARE SAMPLE DATA. The online updates of the customs reference database replace them.
-- codigo 1 is the page, codigo 2 the block of one goods line; orden numbers the lines from 0;
-- every line is at most 240 characters. Variables are written <#NAME>.

create table TR600114 (
codigo integer,
orden integer,
texto varchar(240));
create index TR600114PX on TR600114 (codigo,orden);
insert into TR600114 (codigo, orden, texto) values (1, 0, '<!DOCTYPE html>');
insert into TR600114 (codigo, orden, texto) values (1, 1, '<html lang="es"><head><meta charset="utf-8"><title>Voucher MIC/DTA <#MIC></title>');
insert into TR600114 (codigo, orden, texto) values (1, 2, '<style>body{font-family:sans-serif;font-size:10pt}table{border-collapse:collapse;width:100%}td,th{border:1px solid #888;padding:2px 4px}</style>');
insert into TR600114 (codigo, orden, texto) values (1, 3, '</head><body>');
insert into TR600114 (codigo, orden, texto) values (1, 4, '<h2>Voucher de viaje - MIC/DTA <#MIC></h2>');
insert into TR600114 (codigo, orden, texto) values (1, 5, '<table width="100%" cellspacing="0" cellpadding="3">');
insert into TR600114 (codigo, orden, texto) values (1, 6, '<tr><th>MIC/DTA</th><td><#MIC></td><th>Numero DNA</th><td><#DNA></td></tr>');
insert into TR600114 (codigo, orden, texto) values (1, 7, '<tr><th>Transportista</th><td colspan="3"><#TRANSPORTISTA></td></tr>');
insert into TR600114 (codigo, orden, texto) values (1, 8, '<tr><th>Fecha de cruce</th><td><#FECHA></td><th>Camion / Semi</th><td><#CAMION> / <#SEMI></td></tr>');
insert into TR600114 (codigo, orden, texto) values (1, 9, '<tr><th>Partida</th><td><#PARTIDA></td><th>Destino</th><td><#DESTINO></td></tr>');
insert into TR600114 (codigo, orden, texto) values (1, 10, '<tr><th>Aduana de ingreso</th><td><#ADUANA_INGRESO></td><th>Aduana de salida</th><td><#ADUANA_SALIDA></td></tr>');
insert into TR600114 (codigo, orden, texto) values (1, 11, '</table>');
insert into TR600114 (codigo, orden, texto) values (1, 12, '<h3>Mercaderia</h3>');
insert into TR600114 (codigo, orden, texto) values (1, 13, '<#LINEAS>');
insert into TR600114 (codigo, orden, texto) values (1, 14, '</body></html>');
insert into TR600114 (codigo, orden, texto) values (2, 0, '<table width="100%" cellspacing="0" cellpadding="3"><tr><th>CRT</th><td><#CRT></td><th>DNA</th><td><#DNA></td><th>Linea</th><td><#LINEA></td></tr>');
insert into TR600114 (codigo, orden, texto) values (2, 1, '<tr><th>Remitente</th><td colspan="5"><#REMITENTE></td></tr><tr><th>Destinatario</th><td colspan="5"><#DESTINATARIO></td></tr>');
insert into TR600114 (codigo, orden, texto) values (2, 2, '<tr><th>Bultos</th><td><#BULTOS></td><th>Peso bruto</th><td><#BRUTO></td><th>Valor</th><td><#VALOR></td></tr>');
insert into TR600114 (codigo, orden, texto) values (2, 3, '<tr><th>Descripcion</th><td colspan="5"><#DESCRIPCION></td></tr></table><br>');
