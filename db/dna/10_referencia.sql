-- Customs reference database ("DNA"): the reference code tables that the program reads but does
-- not create, with their rows.
--
-- THESE ARE SAMPLE REFERENCE DATA. The online updates of the customs reference database replace
-- and complete them. The rows give a new installation what it needs to work from the first
-- start: countries, customs offices with their operative places and default depots, road places,
-- transport types, personal document types, customs message types, package types, sale
-- conditions, apportionment kinds, container qualifiers and sizes, seal types and the roles of
-- authorised economic operators. Where a code follows a public standard (ISO 3166 countries,
-- UN/ECE package and transport-mode codes, ISO 6346 container size types, Incoterms) the
-- standard's code is used, and road place codes have the UN/LOCODE form. Customs office codes,
-- depot codes, operative place codes, document codes and role codes are plausible samples, not
-- the customs authority's values.
--
-- Not here, because the program makes them itself when they are missing (a table shipped here
-- would exist and so would never receive the program's own rows):
--   DUA00007R (country reference texts), D0000010 (currencies, 25 rows), DGI00018 (tax-office
--   document types, 7 rows), TRAsocCrtBultos (package text translations) and IMPTE010 (print-type rules, 4 rows).
-- Also not here: config01 (its own file), the voucher templates TR600114 (their own file), the menu tables TRMENU01/TRMENU02 (their own file),
-- and the printing reference data (field catalogue, print definitions, data sets, default field
-- rules, reference templates), which come with the printing data.
--
-- Plain SQL for SQLite and PostgreSQL alike: one statement per semicolon, no constraints beyond
-- indexes, integers 0/1 for flags, dates as yyyyMMdd texts. Names are upper-case Spanish without
-- accent marks, as the customs reference data write them and as the forms look them up.

-- Countries. codigo: ISO 3166 numeric code, the key of every country in the program (858 is the
-- home country). nombre: in capitals, because the country lists of the forms show the names
-- upper-cased and look the chosen name up exactly. tipo: 1 for the countries of international
-- road transport (the partners of the land transport agreement of the region), which the forms
-- offer for trips, places, offices, companies, drivers and document types, and 0 for the other
-- trading partners, which appear only where any country may be chosen (customers, origin of the
-- goods, authorised operators). region: 1 Mercosur member, 2 eastern country, 0 neither.
-- prefijo: the country part of the road place codes (UN/LOCODE, ISO alpha-2), which also marks
-- the country in old document numbers. codigo_latu: 0, no LATU code is given. codigo_pais: the
-- two-letter country code sent in the customs messages (ISO alpha-2), and the program would add
-- this column empty if it were missing.
create table DUA00007 (
    codigo integer,
    nombre varchar(50),
    tipo integer,
    region integer,
    prefijo varchar(3),
    codigo_latu integer,
    codigo_pais varchar(2)
);
create index DUA00007PX on DUA00007 (codigo);
create index DUA00007X01 on DUA00007 (nombre);
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (858, 'URUGUAY', 1, 1, 'UY', 0, 'UY');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (32, 'ARGENTINA', 1, 1, 'AR', 0, 'AR');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (76, 'BRASIL', 1, 1, 'BR', 0, 'BR');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (600, 'PARAGUAY', 1, 1, 'PY', 0, 'PY');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (68, 'BOLIVIA', 1, 1, 'BO', 0, 'BO');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (152, 'CHILE', 1, 0, 'CL', 0, 'CL');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (604, 'PERU', 1, 0, 'PE', 0, 'PE');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (170, 'COLOMBIA', 0, 0, 'CO', 0, 'CO');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (218, 'ECUADOR', 0, 0, 'EC', 0, 'EC');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (862, 'VENEZUELA', 0, 0, 'VE', 0, 'VE');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (591, 'PANAMA', 0, 0, 'PA', 0, 'PA');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (484, 'MEXICO', 0, 0, 'MX', 0, 'MX');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (840, 'ESTADOS UNIDOS', 0, 0, 'US', 0, 'US');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (124, 'CANADA', 0, 0, 'CA', 0, 'CA');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (276, 'ALEMANIA', 0, 0, 'DE', 0, 'DE');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (724, 'ESPAÑA', 0, 0, 'ES', 0, 'ES');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (380, 'ITALIA', 0, 0, 'IT', 0, 'IT');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (250, 'FRANCIA', 0, 0, 'FR', 0, 'FR');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (620, 'PORTUGAL', 0, 0, 'PT', 0, 'PT');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (528, 'PAISES BAJOS', 0, 0, 'NL', 0, 'NL');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (56, 'BELGICA', 0, 0, 'BE', 0, 'BE');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (756, 'SUIZA', 0, 0, 'CH', 0, 'CH');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (826, 'REINO UNIDO', 0, 0, 'GB', 0, 'GB');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (156, 'CHINA', 0, 2, 'CN', 0, 'CN');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (392, 'JAPON', 0, 2, 'JP', 0, 'JP');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (410, 'COREA DEL SUR', 0, 2, 'KR', 0, 'KR');
insert into DUA00007 (codigo, nombre, tipo, region, prefijo, codigo_latu, codigo_pais) values (356, 'INDIA', 0, 2, 'IN', 0, 'IN');

-- Numeric country code of an alphabetic one (ISO 3166 alpha-2 and alpha-3).
create table pais_iso_cod (
    pais varchar(3),
    codpais integer
);
create index pais_iso_codPX on pais_iso_cod (pais);
insert into pais_iso_cod (pais, codpais) values ('UY', 858);
insert into pais_iso_cod (pais, codpais) values ('URY', 858);
insert into pais_iso_cod (pais, codpais) values ('AR', 32);
insert into pais_iso_cod (pais, codpais) values ('ARG', 32);
insert into pais_iso_cod (pais, codpais) values ('BR', 76);
insert into pais_iso_cod (pais, codpais) values ('BRA', 76);
insert into pais_iso_cod (pais, codpais) values ('PY', 600);
insert into pais_iso_cod (pais, codpais) values ('PRY', 600);
insert into pais_iso_cod (pais, codpais) values ('BO', 68);
insert into pais_iso_cod (pais, codpais) values ('BOL', 68);
insert into pais_iso_cod (pais, codpais) values ('CL', 152);
insert into pais_iso_cod (pais, codpais) values ('CHL', 152);
insert into pais_iso_cod (pais, codpais) values ('PE', 604);
insert into pais_iso_cod (pais, codpais) values ('PER', 604);
insert into pais_iso_cod (pais, codpais) values ('CO', 170);
insert into pais_iso_cod (pais, codpais) values ('COL', 170);
insert into pais_iso_cod (pais, codpais) values ('EC', 218);
insert into pais_iso_cod (pais, codpais) values ('ECU', 218);
insert into pais_iso_cod (pais, codpais) values ('VE', 862);
insert into pais_iso_cod (pais, codpais) values ('VEN', 862);
insert into pais_iso_cod (pais, codpais) values ('PA', 591);
insert into pais_iso_cod (pais, codpais) values ('PAN', 591);
insert into pais_iso_cod (pais, codpais) values ('MX', 484);
insert into pais_iso_cod (pais, codpais) values ('MEX', 484);
insert into pais_iso_cod (pais, codpais) values ('US', 840);
insert into pais_iso_cod (pais, codpais) values ('USA', 840);
insert into pais_iso_cod (pais, codpais) values ('CA', 124);
insert into pais_iso_cod (pais, codpais) values ('CAN', 124);
insert into pais_iso_cod (pais, codpais) values ('DE', 276);
insert into pais_iso_cod (pais, codpais) values ('DEU', 276);
insert into pais_iso_cod (pais, codpais) values ('ES', 724);
insert into pais_iso_cod (pais, codpais) values ('ESP', 724);
insert into pais_iso_cod (pais, codpais) values ('IT', 380);
insert into pais_iso_cod (pais, codpais) values ('ITA', 380);
insert into pais_iso_cod (pais, codpais) values ('FR', 250);
insert into pais_iso_cod (pais, codpais) values ('FRA', 250);
insert into pais_iso_cod (pais, codpais) values ('PT', 620);
insert into pais_iso_cod (pais, codpais) values ('PRT', 620);
insert into pais_iso_cod (pais, codpais) values ('NL', 528);
insert into pais_iso_cod (pais, codpais) values ('NLD', 528);
insert into pais_iso_cod (pais, codpais) values ('BE', 56);
insert into pais_iso_cod (pais, codpais) values ('BEL', 56);
insert into pais_iso_cod (pais, codpais) values ('CH', 756);
insert into pais_iso_cod (pais, codpais) values ('CHE', 756);
insert into pais_iso_cod (pais, codpais) values ('GB', 826);
insert into pais_iso_cod (pais, codpais) values ('GBR', 826);
insert into pais_iso_cod (pais, codpais) values ('CN', 156);
insert into pais_iso_cod (pais, codpais) values ('CHN', 156);
insert into pais_iso_cod (pais, codpais) values ('JP', 392);
insert into pais_iso_cod (pais, codpais) values ('JPN', 392);
insert into pais_iso_cod (pais, codpais) values ('KR', 410);
insert into pais_iso_cod (pais, codpais) values ('KOR', 410);
insert into pais_iso_cod (pais, codpais) values ('IN', 356);
insert into pais_iso_cod (pais, codpais) values ('IND', 356);

-- Customs offices of the customs authority. codigo: the office's key in the program (positive,
-- the user's own offices of the company database take negative codes), sent as three digits for
-- the offices of entry and departure of the home country. Codigo_DNA: the office's code in the
-- customs messages. Nombre: in capitals. Pais: the office's country. The print-type rules that
-- the program seeds name the offices 6, 7, 12 and 13, here the road border offices of Fray
-- Bentos, Paysandu, Rivera and Chuy.
create table DUA00002 (
    codigo integer,
    Codigo_DNA varchar(50),
    Nombre varchar(250),
    Pais integer
);
create index DUA00002PX on DUA00002 (codigo);
create index DUA00002X01 on DUA00002 (Pais, Nombre);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (1, '001', 'MONTEVIDEO', 858);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (2, '002', 'COLONIA', 858);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (3, '003', 'NUEVA PALMIRA', 858);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (4, '004', 'CARMELO', 858);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (5, '005', 'ARTIGAS', 858);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (6, '006', 'FRAY BENTOS', 858);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (7, '007', 'PAYSANDU', 858);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (8, '008', 'SALTO', 858);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (9, '009', 'BELLA UNION', 858);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (10, '010', 'RIO BRANCO', 858);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (11, '011', 'ACEGUA', 858);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (12, '012', 'RIVERA', 858);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (13, '013', 'CHUY', 858);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (14, '014', 'AEROPUERTO INTERNACIONAL DE CARRASCO', 858);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (101, '001', 'BUENOS AIRES', 32);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (102, '037', 'GUALEGUAYCHU', 32);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (103, '033', 'COLON', 32);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (104, '029', 'CONCORDIA', 32);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (105, '053', 'PASO DE LOS LIBRES', 32);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (106, '052', 'ROSARIO', 32);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (107, '038', 'MENDOZA', 32);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (108, '022', 'CLORINDA', 32);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (201, '1017700', 'SANTANA DO LIVRAMENTO', 76);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (202, '1017600', 'CHUI', 76);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (203, '1017500', 'JAGUARAO', 76);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (204, '1010900', 'URUGUAIANA', 76);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (205, '1017800', 'QUARAI', 76);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (206, '1010252', 'PORTO ALEGRE', 76);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (207, '0817600', 'SAO PAULO', 76);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (208, '0917800', 'FOZ DO IGUACU', 76);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (301, '001', 'ASUNCION', 600);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (302, '004', 'CIUDAD DEL ESTE', 600);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (303, '006', 'ENCARNACION', 600);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (401, '034', 'LOS ANDES', 152);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (402, '039', 'SANTIAGO', 152);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (403, '033', 'VALPARAISO', 152);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (501, '701', 'SANTA CRUZ', 68);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (502, '741', 'PUERTO SUAREZ', 68);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (503, '201', 'LA PAZ', 68);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (601, '118', 'CALLAO', 604);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (602, '172', 'TACNA', 604);
insert into DUA00002 (codigo, Codigo_DNA, Nombre, Pais) values (603, '181', 'DESAGUADERO', 604);

-- Operative places of the customs offices (border bridges, ports, cargo terminals).
-- aduana: the office code of DUA00002. codigo_dna: the place's code in the customs messages.
create table TR600099 (
    codigo integer,
    aduana integer,
    nombre varchar(100),
    codigo_dna varchar(20)
);
create index TR600099PX on TR600099 (codigo);
create index TR600099X01 on TR600099 (aduana);
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (1, 1, 'PUERTO DE MONTEVIDEO', '00101');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (2, 1, 'TERMINAL DE CARGAS DE MONTEVIDEO', '00102');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (3, 1, 'ZONA FRANCA DE MONTEVIDEO', '00103');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (4, 2, 'PUERTO DE COLONIA', '00201');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (5, 3, 'PUERTO DE NUEVA PALMIRA', '00301');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (6, 4, 'PUERTO DE CARMELO', '00401');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (7, 5, 'PUENTE DE LA CONCORDIA', '00501');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (8, 6, 'PUENTE LIBERTADOR GRAL. SAN MARTIN', '00601');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (9, 7, 'PUENTE GRAL. ARTIGAS', '00701');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (10, 8, 'PUENTE REPRESA SALTO GRANDE', '00801');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (11, 9, 'PUENTE BELLA UNION - BARRA DO QUARAI', '00901');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (12, 10, 'PUENTE BARON DE MAUA', '01001');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (13, 11, 'PASO DE FRONTERA ACEGUA', '01101');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (14, 12, 'PASO DE FRONTERA RIVERA', '01201');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (15, 13, 'PASO DE FRONTERA CHUY', '01301');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (16, 14, 'TERMINAL DE CARGAS AEROPUERTO DE CARRASCO', '01401');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (17, 102, 'PUENTE LIBERTADOR GRAL. SAN MARTIN', '03701');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (18, 103, 'PUENTE GRAL. ARTIGAS', '03301');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (19, 104, 'PUENTE REPRESA SALTO GRANDE', '02901');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (20, 105, 'PUENTE AGUSTIN P. JUSTO - GETULIO VARGAS', '05301');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (21, 107, 'PASO CRISTO REDENTOR', '03801');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (22, 108, 'PUENTE SAN IGNACIO DE LOYOLA', '02201');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (23, 201, 'PASO DE FRONTERA LIVRAMENTO', '1017701');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (24, 202, 'PASO DE FRONTERA CHUI', '1017601');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (25, 203, 'PUENTE BARON DE MAUA', '1017501');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (26, 204, 'PUENTE AGUSTIN P. JUSTO - GETULIO VARGAS', '1010901');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (27, 208, 'PUENTE DE LA AMISTAD', '0917801');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (28, 302, 'PUENTE DE LA AMISTAD', '00401');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (29, 303, 'PUENTE SAN ROQUE GONZALEZ DE SANTA CRUZ', '00601');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (30, 401, 'PASO CRISTO REDENTOR', '03401');
-- Inland offices and ports: the place where the goods are presented at the office of destination.
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (31, 101, 'PUERTO DE BUENOS AIRES', '00101');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (32, 106, 'PUERTO DE ROSARIO', '05201');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (33, 205, 'PUENTE DE LA CONCORDIA', '1017801');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (34, 206, 'TERMINAL DE CARGAS DE PORTO ALEGRE', '1010201');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (35, 207, 'TERMINAL DE CARGAS DE SAO PAULO', '0817601');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (36, 301, 'TERMINAL DE CARGAS DE ASUNCION', '00101');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (37, 402, 'TERMINAL DE CARGAS DE SANTIAGO', '03901');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (38, 403, 'PUERTO DE VALPARAISO', '03301');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (39, 501, 'TERMINAL DE CARGAS DE SANTA CRUZ', '70101');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (40, 502, 'PASO DE FRONTERA PUERTO SUAREZ', '74101');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (41, 503, 'TERMINAL DE CARGAS DE LA PAZ', '20101');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (42, 601, 'PUERTO DEL CALLAO', '11801');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (43, 602, 'TERMINAL DE CARGAS DE TACNA', '17201');
insert into TR600099 (codigo, aduana, nombre, codigo_dna) values (44, 603, 'PUENTE INTERNACIONAL DESAGUADERO', '18101');

-- Default depot of a home-country customs office: the depot code (four characters, as a
-- manifest stores it) proposed for the manifests cleared at that office.
create table TR600014 (
    aduana integer,
    deposito varchar(4)
);
create index TR600014PX on TR600014 (aduana);
insert into TR600014 (aduana, deposito) values (1, '0101');
insert into TR600014 (aduana, deposito) values (2, '0201');
insert into TR600014 (aduana, deposito) values (3, '0301');
insert into TR600014 (aduana, deposito) values (4, '0401');
insert into TR600014 (aduana, deposito) values (5, '0501');
insert into TR600014 (aduana, deposito) values (6, '0601');
insert into TR600014 (aduana, deposito) values (7, '0701');
insert into TR600014 (aduana, deposito) values (8, '0801');
insert into TR600014 (aduana, deposito) values (9, '0901');
insert into TR600014 (aduana, deposito) values (10, '1001');
insert into TR600014 (aduana, deposito) values (11, '1101');
insert into TR600014 (aduana, deposito) values (12, '1201');
insert into TR600014 (aduana, deposito) values (13, '1301');
insert into TR600014 (aduana, deposito) values (14, '1401');

-- Road places per country (UN/LOCODE): pais is the country part (the prefijo of DUA00007),
-- lugar the place part. A city's place code is pais, one blank and lugar.
create table DUA00132 (
    pais varchar(3),
    nombre varchar(100),
    lugar varchar(3)
);
create index DUA00132PX on DUA00132 (pais, nombre);
insert into DUA00132 (pais, nombre, lugar) values ('UY', 'MONTEVIDEO', 'MVD');
insert into DUA00132 (pais, nombre, lugar) values ('UY', 'COLONIA DEL SACRAMENTO', 'CYR');
insert into DUA00132 (pais, nombre, lugar) values ('UY', 'NUEVA PALMIRA', 'NVP');
insert into DUA00132 (pais, nombre, lugar) values ('UY', 'FRAY BENTOS', 'FZB');
insert into DUA00132 (pais, nombre, lugar) values ('UY', 'PAYSANDU', 'PDU');
insert into DUA00132 (pais, nombre, lugar) values ('UY', 'SALTO', 'STY');
insert into DUA00132 (pais, nombre, lugar) values ('UY', 'RIVERA', 'RVY');
insert into DUA00132 (pais, nombre, lugar) values ('UY', 'ARTIGAS', 'ATI');
insert into DUA00132 (pais, nombre, lugar) values ('UY', 'CHUY', 'CHY');
insert into DUA00132 (pais, nombre, lugar) values ('UY', 'RIO BRANCO', 'RBR');
insert into DUA00132 (pais, nombre, lugar) values ('UY', 'BELLA UNION', 'BUN');
insert into DUA00132 (pais, nombre, lugar) values ('UY', 'MALDONADO', 'MDO');
insert into DUA00132 (pais, nombre, lugar) values ('AR', 'BUENOS AIRES', 'BUE');
insert into DUA00132 (pais, nombre, lugar) values ('AR', 'ROSARIO', 'ROS');
insert into DUA00132 (pais, nombre, lugar) values ('AR', 'CORDOBA', 'COR');
insert into DUA00132 (pais, nombre, lugar) values ('AR', 'MENDOZA', 'MDZ');
insert into DUA00132 (pais, nombre, lugar) values ('AR', 'GUALEGUAYCHU', 'GHU');
insert into DUA00132 (pais, nombre, lugar) values ('AR', 'CONCORDIA', 'COC');
insert into DUA00132 (pais, nombre, lugar) values ('AR', 'COLON', 'CLX');
insert into DUA00132 (pais, nombre, lugar) values ('AR', 'PASO DE LOS LIBRES', 'AOL');
insert into DUA00132 (pais, nombre, lugar) values ('AR', 'ZARATE', 'ZAE');
insert into DUA00132 (pais, nombre, lugar) values ('BR', 'SAO PAULO', 'SAO');
insert into DUA00132 (pais, nombre, lugar) values ('BR', 'PORTO ALEGRE', 'POA');
insert into DUA00132 (pais, nombre, lugar) values ('BR', 'RIO GRANDE', 'RIG');
insert into DUA00132 (pais, nombre, lugar) values ('BR', 'URUGUAIANA', 'URG');
insert into DUA00132 (pais, nombre, lugar) values ('BR', 'SANTOS', 'SSZ');
insert into DUA00132 (pais, nombre, lugar) values ('BR', 'CURITIBA', 'CWB');
insert into DUA00132 (pais, nombre, lugar) values ('BR', 'ITAJAI', 'ITJ');
insert into DUA00132 (pais, nombre, lugar) values ('BR', 'SANTANA DO LIVRAMENTO', 'SLV');
insert into DUA00132 (pais, nombre, lugar) values ('BR', 'CHUI', 'CHI');
insert into DUA00132 (pais, nombre, lugar) values ('BR', 'JAGUARAO', 'JGR');
insert into DUA00132 (pais, nombre, lugar) values ('BR', 'FOZ DO IGUACU', 'IGU');
insert into DUA00132 (pais, nombre, lugar) values ('BR', 'CAXIAS DO SUL', 'CXJ');
insert into DUA00132 (pais, nombre, lugar) values ('PY', 'ASUNCION', 'ASU');
insert into DUA00132 (pais, nombre, lugar) values ('PY', 'CIUDAD DEL ESTE', 'AGT');
insert into DUA00132 (pais, nombre, lugar) values ('PY', 'ENCARNACION', 'ENO');
insert into DUA00132 (pais, nombre, lugar) values ('CL', 'SANTIAGO', 'SCL');
insert into DUA00132 (pais, nombre, lugar) values ('CL', 'VALPARAISO', 'VAP');
insert into DUA00132 (pais, nombre, lugar) values ('CL', 'SAN ANTONIO', 'SAI');
insert into DUA00132 (pais, nombre, lugar) values ('CL', 'LOS ANDES', 'LOB');
insert into DUA00132 (pais, nombre, lugar) values ('BO', 'LA PAZ', 'LPB');
insert into DUA00132 (pais, nombre, lugar) values ('BO', 'SANTA CRUZ', 'SRZ');
insert into DUA00132 (pais, nombre, lugar) values ('BO', 'COCHABAMBA', 'CBB');
insert into DUA00132 (pais, nombre, lugar) values ('PE', 'LIMA', 'LIM');
insert into DUA00132 (pais, nombre, lugar) values ('PE', 'CALLAO', 'CLL');
insert into DUA00132 (pais, nombre, lugar) values ('PE', 'TACNA', 'TCQ');

-- Transport types (transport-mode codes of UN/ECE Recommendation 19). drav = 1 marks the road
-- types, which the manifest editor offers. With a single road type the editor selects it by
-- itself, and the manifest import looks "VIA CARRETERA" up by that exact name. costo: 1 for the
-- modes that carry a freight cost.
create table DUA00003 (
    codigo integer,
    nombre varchar(50),
    drav integer,
    costo integer
);
create index DUA00003PX on DUA00003 (codigo);
insert into DUA00003 (codigo, nombre, drav, costo) values (1, 'VIA MARITIMA', 0, 1);
insert into DUA00003 (codigo, nombre, drav, costo) values (2, 'VIA FERROVIARIA', 0, 1);
insert into DUA00003 (codigo, nombre, drav, costo) values (3, 'VIA CARRETERA', 1, 1);
insert into DUA00003 (codigo, nombre, drav, costo) values (4, 'VIA AEREA', 0, 1);
insert into DUA00003 (codigo, nombre, drav, costo) values (5, 'VIA POSTAL', 0, 0);
insert into DUA00003 (codigo, nombre, drav, costo) values (8, 'VIA FLUVIAL', 0, 1);

-- Personal document types per country. codigo: the key the program stores (for the home
-- country 1 identity card, 2 R.U.T., 3 passport, which the customer record maps to the tax-office
-- types 3, 2 and 5, and drivers of old data get type 1). Cod_doc: the type's code in the customs
-- messages, a whole number written in decimal (2 R.U.T., 3 identity card, 4 other, 5 passport,
-- 6 foreign identity document, 7 foreign tax number). The program adds rows with the next free
-- codigo, so the key index is unique.
create table TR600112 (
    codigo integer,
    pais integer,
    Cod_doc varchar(10),
    Nombre varchar(50)
);
create unique index TR600112PX on TR600112 (codigo);
create index TR600112X01 on TR600112 (pais, Nombre);
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (1, 858, '3', 'CEDULA DE IDENTIDAD');
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (2, 858, '2', 'R.U.T.');
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (3, 858, '5', 'PASAPORTE');
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (4, 858, '4', 'OTROS');
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (5, 32, '7', 'C.U.I.T.');
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (6, 32, '6', 'D.N.I.');
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (7, 32, '5', 'PASAPORTE');
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (8, 76, '7', 'C.N.P.J.');
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (9, 76, '7', 'C.P.F.');
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (10, 76, '6', 'R.G.');
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (11, 76, '5', 'PASAPORTE');
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (12, 600, '7', 'R.U.C.');
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (13, 600, '6', 'CEDULA DE IDENTIDAD');
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (14, 152, '7', 'R.U.T.');
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (15, 152, '6', 'CEDULA DE IDENTIDAD');
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (16, 68, '7', 'N.I.T.');
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (17, 68, '6', 'CEDULA DE IDENTIDAD');
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (18, 604, '7', 'R.U.C.');
insert into TR600112 (codigo, pais, Cod_doc, Nombre) values (19, 604, '6', 'D.N.I.');

-- Customs message types for this program (programa = "DRAVOLT"), offered by the configuration
-- dialog while today lies between desde and hasta (yyyyMMdd, both included).
create table TR600115 (
    codigo integer,
    nombre varchar(100),
    desde varchar(8),
    hasta varchar(8),
    programa varchar(50),
    xapp varchar(50)
);
create index TR600115PX on TR600115 (programa, codigo);
insert into TR600115 (codigo, nombre, desde, hasta, programa, xapp) values (1, 'MENSAJERIA DAE', '20100101', '20991231', 'DRAVOLT', '');
insert into TR600115 (codigo, nombre, desde, hasta, programa, xapp) values (2, 'MENSAJERIA EDI', '19990101', '20091231', 'DRAVOLT', '');

-- Package types (UN/ECE Recommendation 21 codes). The company database keeps a working copy of
-- this table, topped up from here at every start. cod_aduana: the code printed on manifests and
-- sent to customs. granel: 1 for the bulk types.
create table DUA00016 (
    codigo varchar(3),
    nombre varchar(42),
    cod_externo varchar(3),
    cod_aduana varchar(255),
    granel integer
);
create index DUA00016PX on DUA00016 (codigo);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('BX', 'CAJA', '', 'BX', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('CT', 'CARTON', '', 'CT', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('CS', 'CAJON', '', 'CS', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('CR', 'JAULA', '', 'CR', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('PX', 'PALLET', '', 'PX', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('PK', 'PAQUETE', '', 'PK', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('BG', 'BOLSA', '', 'BG', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('SA', 'SACO', '', 'SA', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('BL', 'FARDO', '', 'BL', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('BE', 'ATADO', '', 'BE', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('RO', 'ROLLO', '', 'RO', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('BB', 'BOBINA', '', 'BB', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('DR', 'TAMBOR', '', 'DR', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('BA', 'BARRIL', '', 'BA', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('CY', 'CILINDRO', '', 'CY', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('TN', 'LATA', '', 'TN', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('BJ', 'BALDE', '', 'BJ', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('JR', 'FRASCO', '', 'JR', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('CN', 'CONTENEDOR', '', 'CN', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('NE', 'SIN EMBALAR', '', 'NE', 0);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('VR', 'GRANEL SOLIDO EN GRANOS', '', 'VR', 1);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('VY', 'GRANEL SOLIDO EN POLVO', '', 'VY', 1);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('VL', 'GRANEL LIQUIDO', '', 'VL', 1);
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('ZZ', 'OTROS', '', 'ZZ', 0);
-- PKG is no UN/ECE code: it stands for several kinds of package, the kind a manifest prints for a
-- CRT whose lines carry different kinds.
insert into DUA00016 (codigo, nombre, cod_externo, cod_aduana, granel) values ('PKG', 'BULTOS VARIOS', '', 'PKG', 0);

-- Sale conditions (Incoterms), valid from desde to hasta (yyyyMMdd, both included). The waybill
-- stores the condition's name, which therefore has at most three characters. flete, seguro and
-- gastos are 1 when a price on that condition includes, respectively, the freight, the insurance
-- and the unloading and destination expenses.
create table D0000026 (
    codigo integer,
    Condicion varchar(3),
    signo varchar(3),
    flete integer,
    seguro integer,
    gastos integer,
    desde varchar(8),
    hasta varchar(8)
);
create index D0000026PX on D0000026 (codigo);
insert into D0000026 (codigo, Condicion, signo, flete, seguro, gastos, desde, hasta) values (1, 'EXW', 'EXW', 0, 0, 0, '19900101', '20991231');
insert into D0000026 (codigo, Condicion, signo, flete, seguro, gastos, desde, hasta) values (2, 'FCA', 'FCA', 0, 0, 0, '19900101', '20991231');
insert into D0000026 (codigo, Condicion, signo, flete, seguro, gastos, desde, hasta) values (3, 'FAS', 'FAS', 0, 0, 0, '19900101', '20991231');
insert into D0000026 (codigo, Condicion, signo, flete, seguro, gastos, desde, hasta) values (4, 'FOB', 'FOB', 0, 0, 0, '19900101', '20991231');
insert into D0000026 (codigo, Condicion, signo, flete, seguro, gastos, desde, hasta) values (5, 'CFR', 'CFR', 1, 0, 0, '19900101', '20991231');
insert into D0000026 (codigo, Condicion, signo, flete, seguro, gastos, desde, hasta) values (6, 'CIF', 'CIF', 1, 1, 0, '19900101', '20991231');
insert into D0000026 (codigo, Condicion, signo, flete, seguro, gastos, desde, hasta) values (7, 'CPT', 'CPT', 1, 0, 0, '19900101', '20991231');
insert into D0000026 (codigo, Condicion, signo, flete, seguro, gastos, desde, hasta) values (8, 'CIP', 'CIP', 1, 1, 0, '19900101', '20991231');
insert into D0000026 (codigo, Condicion, signo, flete, seguro, gastos, desde, hasta) values (9, 'DAF', 'DAF', 1, 1, 0, '19900101', '20101231');
insert into D0000026 (codigo, Condicion, signo, flete, seguro, gastos, desde, hasta) values (10, 'DES', 'DES', 1, 1, 0, '19900101', '20101231');
insert into D0000026 (codigo, Condicion, signo, flete, seguro, gastos, desde, hasta) values (11, 'DEQ', 'DEQ', 1, 1, 1, '19900101', '20101231');
insert into D0000026 (codigo, Condicion, signo, flete, seguro, gastos, desde, hasta) values (12, 'DDU', 'DDU', 1, 1, 0, '19900101', '20101231');
insert into D0000026 (codigo, Condicion, signo, flete, seguro, gastos, desde, hasta) values (13, 'DAT', 'DAT', 1, 1, 1, '20110101', '20191231');
insert into D0000026 (codigo, Condicion, signo, flete, seguro, gastos, desde, hasta) values (14, 'DAP', 'DAP', 1, 1, 0, '20110101', '20991231');
insert into D0000026 (codigo, Condicion, signo, flete, seguro, gastos, desde, hasta) values (15, 'DPU', 'DPU', 1, 1, 1, '20200101', '20991231');
insert into D0000026 (codigo, Condicion, signo, flete, seguro, gastos, desde, hasta) values (16, 'DDP', 'DDP', 1, 1, 1, '19900101', '20991231');

-- Apportionment kinds of a waybill's freight and insurance over its lines. The program gives
-- the codes their meaning: 1 by gross weight, 2 by packages, 3 by value.
create table TR000015 (
    codigo integer,
    nombre varchar(50)
);
create index TR000015PX on TR000015 (codigo);
insert into TR000015 (codigo, nombre) values (1, 'PESO BRUTO');
insert into TR000015 (codigo, nombre) values (2, 'BULTOS');
insert into TR000015 (codigo, nombre) values (3, 'VALOR');

-- Container qualifiers (equipment qualifier codes of UN/EDIFACT). The container editor
-- proposes "CONTAINER".
create table TR600119 (
    codigo varchar(3),
    nombre varchar(50)
);
create index TR600119PX on TR600119 (codigo);
insert into TR600119 (codigo, nombre) values ('CN', 'CONTAINER');
insert into TR600119 (codigo, nombre) values ('CH', 'CHASIS');
insert into TR600119 (codigo, nombre) values ('TE', 'SEMIRREMOLQUE');
insert into TR600119 (codigo, nombre) values ('SW', 'CAJA MOVIL');

-- Container sizes (ISO 6346 size and type codes). frio: "T" for a refrigerated size, "F"
-- otherwise. teus: twenty-foot equivalent units.
create table TR600120 (
    codigo varchar(10),
    nombre varchar(50),
    frio varchar(1),
    teus integer
);
create index TR600120PX on TR600120 (codigo);
insert into TR600120 (codigo, nombre, frio, teus) values ('22G1', '20 PIES STANDARD', 'F', 1);
insert into TR600120 (codigo, nombre, frio, teus) values ('42G1', '40 PIES STANDARD', 'F', 2);
insert into TR600120 (codigo, nombre, frio, teus) values ('45G1', '40 PIES HIGH CUBE', 'F', 2);
insert into TR600120 (codigo, nombre, frio, teus) values ('22R1', '20 PIES REFRIGERADO', 'T', 1);
insert into TR600120 (codigo, nombre, frio, teus) values ('42R1', '40 PIES REFRIGERADO', 'T', 2);
insert into TR600120 (codigo, nombre, frio, teus) values ('45R1', '40 PIES REFRIGERADO HIGH CUBE', 'T', 2);
insert into TR600120 (codigo, nombre, frio, teus) values ('22U1', '20 PIES OPEN TOP', 'F', 1);
insert into TR600120 (codigo, nombre, frio, teus) values ('42U1', '40 PIES OPEN TOP', 'F', 2);
insert into TR600120 (codigo, nombre, frio, teus) values ('22P1', '20 PIES FLAT RACK', 'F', 1);
insert into TR600120 (codigo, nombre, frio, teus) values ('42P1', '40 PIES FLAT RACK', 'F', 2);
insert into TR600120 (codigo, nombre, frio, teus) values ('22T1', '20 PIES TANQUE', 'F', 1);

-- Seal types, offered by the seal entry of the consolidations.
create table TR600125 (
    codigo varchar(5),
    nombre varchar(50)
);
create index TR600125PX on TR600125 (codigo);
insert into TR600125 (codigo, nombre) values ('ADU', 'PRECINTO ADUANERO');
insert into TR600125 (codigo, nombre) values ('ELE', 'PRECINTO ELECTRONICO');
insert into TR600125 (codigo, nombre) values ('TRA', 'PRECINTO DEL TRANSPORTISTA');
insert into TR600125 (codigo, nombre) values ('EXP', 'PRECINTO DEL EXPORTADOR');
insert into TR600125 (codigo, nombre) values ('OTR', 'OTROS');

-- Roles of the authorised economic operators named on a manifest (code of at most three
-- characters, as a manifest stores it).
create table opecoautoriz (
    codigo varchar(3),
    nombre varchar(100)
);
create index opecoautorizPX on opecoautoriz (codigo);
insert into opecoautoriz (codigo, nombre) values ('EXP', 'EXPORTADOR');
insert into opecoautoriz (codigo, nombre) values ('IMP', 'IMPORTADOR');
insert into opecoautoriz (codigo, nombre) values ('TRA', 'TRANSPORTISTA');
insert into opecoautoriz (codigo, nombre) values ('DES', 'DESPACHANTE DE ADUANA');
insert into opecoautoriz (codigo, nombre) values ('DEP', 'DEPOSITARIO');
insert into opecoautoriz (codigo, nombre) values ('AGT', 'AGENTE DE TRANSPORTE');
insert into opecoautoriz (codigo, nombre) values ('FAB', 'FABRICANTE');
