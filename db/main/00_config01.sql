-- The configuration row of the company database. The program adds its other columns itself;
-- drav_0 is the schema upgrade level (15: no upgrade step has run yet).
create table config01 (drav_0 integer);
insert into config01 (drav_0) values (15);
