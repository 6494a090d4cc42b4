-- Reference data: models, installer templates and the logo catalogue.
CREATE TABLE Chassis_List (
  ChassisNum INTEGER NOT NULL,
  VerHVMNVRAM INTEGER NOT NULL,
  ModelText TEXT,
  IMTemplate TEXT,
  InDefaultList INTEGER,
  Region INTEGER
);
CREATE INDEX Chassis ON Chassis_List (ChassisNum);
CREATE INDEX Model ON Chassis_List (ChassisNum, VerHVMNVRAM);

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

CREATE TABLE Logo (
  logo TEXT,
  logo_num INTEGER NOT NULL,
  alpha TEXT
);
CREATE INDEX Number ON Logo (logo_num);
CREATE INDEX AlphaDesc ON Logo (alpha, logo);

INSERT INTO Logo (logo, logo_num, alpha) VALUES
  ('Menu', 0, 'M');
