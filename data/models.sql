-- Models and their installer-menu templates (invented reference data).
-- Row order matters: the lookup takes the first row of a chassis, in this
-- order, whose version matches or is 255.
INSERT INTO Chassis_List (ChassisNum, VerHVMNVRAM, ModelText, IMTemplate, InDefaultList, Region) VALUES
  (42, 11, 'HX-3200 Series v11', 'Template_HX', -1, 0),
  (42, 255, 'HX-3200 Series', 'Template_HX', -1, 0),
  (44, 20, 'LM 40 Series', 'Template_LM', -1, 0),
  (44, 21, 'LM 40 Plus', 'Template_LM', 0, 1),
  (50, 255, 'PQ 55 Series', 'Template_PQ', -1, 1),
  (50, 3, 'PQ 55 Revision 3', 'Template_HX', 0, 1),
  (61, 7, 'RT 61 Compact', 'Template_PQ', 0, 0);

-- One row per installer item 1..127, in item order. Items 31 and 32 hold
-- 20..169 and 186..227; every other item can hold 0.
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
INSERT INTO "Default" (MenuNum, InsDefault, Iactive)
  SELECT x, CASE x WHEN 31 THEN 20 WHEN 32 THEN 186 ELSE 0 END, -1 FROM n;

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
INSERT INTO Template_HX (MenuNum, InsDefault, Iactive)
  SELECT x, CASE x WHEN 31 THEN 20 WHEN 32 THEN 186 ELSE 0 END, -1 FROM n;

-- No HDMI 4 and no Component 2; V-Chip hours and panel delay keep the working default.
CREATE TABLE Template_LM (
  MenuNum INTEGER NOT NULL,
  InsDefault INTEGER,
  Iactive INTEGER,
  Caption TEXT,
  OptDisable TEXT,
  OptCaption TEXT
);
CREATE INDEX Template_LM_MenuNum ON Template_LM (MenuNum);
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 127)
INSERT INTO Template_LM (MenuNum, InsDefault, Iactive)
  SELECT x, CASE x WHEN 22 THEN NULL WHEN 110 THEN NULL WHEN 31 THEN 20 WHEN 32 THEN 186 ELSE 0 END,
         CASE x WHEN 37 THEN 0 WHEN 91 THEN 0 ELSE -1 END FROM n;

-- Start, minimum and maximum volume preset.
CREATE TABLE Template_PQ (
  MenuNum INTEGER NOT NULL,
  InsDefault INTEGER,
  Iactive INTEGER,
  Caption TEXT,
  OptDisable TEXT,
  OptCaption TEXT
);
CREATE INDEX Template_PQ_MenuNum ON Template_PQ (MenuNum);
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 127)
INSERT INTO Template_PQ (MenuNum, InsDefault, Iactive)
  SELECT x, CASE x WHEN 7 THEN 20 WHEN 8 THEN 5 WHEN 9 THEN 60 WHEN 31 THEN 20 WHEN 32 THEN 186 ELSE 0 END, -1
  FROM n;
