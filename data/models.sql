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

-- No HDMI 4 and no Component 2. Every item has a default: a new document's
-- items have none of their own, and an item without a value is never written.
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
  SELECT x, CASE x WHEN 31 THEN 20 WHEN 32 THEN 186 ELSE 0 END,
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

-- Every template gives the items with an editor their title and, where the
-- template sets no value of its own, the catalogue's factory value.
UPDATE "Default" SET Caption = (SELECT Caption FROM ItemCatalogue c WHERE c.MenuNum = "Default".MenuNum);
UPDATE Template_HX SET Caption = (SELECT Caption FROM ItemCatalogue c WHERE c.MenuNum = Template_HX.MenuNum);
UPDATE Template_LM SET Caption = (SELECT Caption FROM ItemCatalogue c WHERE c.MenuNum = Template_LM.MenuNum);
UPDATE Template_PQ SET Caption = (SELECT Caption FROM ItemCatalogue c WHERE c.MenuNum = Template_PQ.MenuNum);
UPDATE "Default" SET InsDefault = (SELECT InsDefault FROM ItemCatalogue c WHERE c.MenuNum = "Default".MenuNum)
  WHERE InsDefault = 0 AND MenuNum IN (SELECT MenuNum FROM ItemCatalogue);
UPDATE Template_HX SET InsDefault = (SELECT InsDefault FROM ItemCatalogue c WHERE c.MenuNum = Template_HX.MenuNum)
  WHERE InsDefault = 0 AND MenuNum IN (SELECT MenuNum FROM ItemCatalogue);
UPDATE Template_LM SET InsDefault = (SELECT InsDefault FROM ItemCatalogue c WHERE c.MenuNum = Template_LM.MenuNum)
  WHERE InsDefault = 0 AND MenuNum IN (SELECT MenuNum FROM ItemCatalogue);
UPDATE Template_PQ SET InsDefault = (SELECT InsDefault FROM ItemCatalogue c WHERE c.MenuNum = Template_PQ.MenuNum)
  WHERE InsDefault = 0 AND MenuNum IN (SELECT MenuNum FROM ItemCatalogue);
DROP TABLE ItemCatalogue;

-- No template shows the aux sources Input 0 and Input 8, nor the first and last audio outputs.
UPDATE "Default" SET OptDisable = '0,8' WHERE MenuNum IN (46, 97);
UPDATE Template_HX SET OptDisable = '0,8' WHERE MenuNum IN (46, 97);
UPDATE Template_LM SET OptDisable = '0,8' WHERE MenuNum = 46;
UPDATE Template_PQ SET OptDisable = '0,8' WHERE MenuNum IN (46, 97);
-- HX: no IRC band, no hot-plug box on DVI/HDMI 1, its own names for the IR feedback boxes.
UPDATE Template_HX SET OptDisable = '3' WHERE MenuNum = 3;
UPDATE Template_HX SET OptDisable = '5' WHERE MenuNum = 35;
UPDATE Template_HX SET OptCaption = 'Blink on IR,Enabled' WHERE MenuNum = 101;
UPDATE Template_HX SET Caption = '#2 AC Power Mode' WHERE MenuNum = 2;
-- LM: no wireless Tonebridge, quick shutoff up to 6.0 seconds, no 0.03 and 0.05 Watts output.
UPDATE Template_LM SET OptDisable = '3' WHERE MenuNum = 49;
UPDATE Template_LM SET OptDisable = '11,10' WHERE MenuNum = 77;
UPDATE Template_LM SET OptDisable = '0,8,2,3' WHERE MenuNum = 97;
-- PQ: its own aspect-ratio names, Mode 3 named after its panel.
UPDATE Template_PQ SET OptCaption = ',,,,Wide,Cinema' WHERE MenuNum = 96;
UPDATE Template_PQ SET OptCaption = ',,,Pro:Idiom' WHERE MenuNum = 113;
