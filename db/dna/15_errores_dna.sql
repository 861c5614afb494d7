-- Customs error catalogue of the customs reference database ("DNA"). It starts empty: the
-- program adds every error code that a customs answer brings and the catalogue lacks, with the
-- answer's own text (cut to the column) as its name, and the online updates bring the customs
-- authority's texts and flags. A row the program adds names only codigo and nombre, so the flags
-- take their defaults: not blocking (tranca "N"), shown (ocultar 0), not an observation
-- (obs_desp 0). The index on codigo is not unique: an online update that brings a code the
-- answers already added still applies.
--
-- scripts/setup also runs this file on a reference database made before the table existed.
create table DUA00047 (
    codigo integer,
    nombre varchar(250),
    tranca varchar(1) default 'N',
    ocultar integer default 0,
    obs_desp integer default 0
);
create index DUA00047PX on DUA00047 (codigo);
