-- The configuration row of the customs reference database: ult_online is the number of the
-- last online update applied.
create table config01 (ult_online integer);
insert into config01 (ult_online) values (0);
