-- Models and their installer-menu templates (invented reference data).
INSERT INTO Chassis_List (ChassisNum, VerHVMNVRAM, ModelText, IMTemplate, InDefaultList, Region) VALUES
  (42, 255, 'HX-3200 Series', 'Template_HX', -1, 0);

CREATE TABLE "Default" (
  MenuNum INTEGER NOT NULL,
  InsDefault INTEGER,
  Iactive INTEGER,
  Caption TEXT,
  OptDisable TEXT,
  OptCaption TEXT
);
CREATE INDEX Default_MenuNum ON "Default" (MenuNum);
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 127)
INSERT INTO "Default" (MenuNum, InsDefault, Iactive) SELECT x, 0, -1 FROM n;

CREATE TABLE Template_HX (
  MenuNum INTEGER NOT NULL,
  InsDefault INTEGER,
  Iactive INTEGER,
  Caption TEXT,
  OptDisable TEXT,
  OptCaption TEXT
);
CREATE INDEX Template_HX_MenuNum ON Template_HX (MenuNum);
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 127)
INSERT INTO Template_HX (MenuNum, InsDefault, Iactive) SELECT x, 0, -1 FROM n;

