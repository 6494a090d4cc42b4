-- Working database schema (the pristine copy of a new document).
CREATE TABLE Cannel_Map (
  Logical INTEGER NOT NULL,
  Physical INTEGER,
  Major INTEGER,
  Minor INTEGER,
  label TEXT,
  logo_num INTEGER,
  logo_text TEXT,
  Attrib TEXT
);
CREATE UNIQUE INDEX Logical ON Cannel_Map (Logical);

CREATE TABLE Install (
  MenuNum INTEGER NOT NULL,
  InsVal INTEGER,
  InsDefault INTEGER,
  Iactive INTEGER,
  Caption TEXT,
  BoxName TEXT,
  OptCaption TEXT,
  OptDisable TEXT
);
CREATE INDEX MenuNum ON Install (MenuNum);

CREATE TABLE TV_Setup (
  MemAddress INTEGER NOT NULL,
  TVVal INTEGER,
  TVDefault INTEGER,
  Tactive INTEGER,
  Caption TEXT,
  OptDisable TEXT,
  OptCaption TEXT
);
CREATE INDEX MemAddress ON TV_Setup (MemAddress);

CREATE TABLE Aux_Labels (
  label TEXT,
  AuxChecksum INTEGER,
  InsVal INTEGER
);
CREATE INDEX Label ON Aux_Labels (label);

CREATE TABLE Aux_Label (
  label TEXT,
  AuxChecksum INTEGER,
  AuxActive INTEGER,
  Caption TEXT
);

CREATE TABLE raw (
  Command INTEGER,
  page INTEGER,
  Data0 INTEGER,
  Data1 INTEGER,
  Data2 INTEGER,
  Data3 INTEGER,
  Data4 INTEGER,
  Data5 INTEGER,
  Data6 INTEGER,
  Data7 INTEGER,
  Data8 INTEGER,
  Data9 INTEGER,
  Data10 INTEGER,
  Data11 INTEGER,
  Data12 INTEGER,
  Data13 INTEGER,
  Data14 INTEGER,
  Data15 INTEGER,
  Data16 INTEGER,
  Data17 INTEGER,
  Data18 INTEGER,
  Data19 INTEGER,
  Data20 INTEGER,
  Data21 INTEGER,
  Data22 INTEGER,
  Data23 INTEGER,
  Data24 INTEGER,
  Data25 INTEGER,
  Data26 INTEGER,
  Data27 INTEGER,
  Data28 INTEGER,
  Data29 INTEGER,
  Data30 INTEGER,
  Data31 INTEGER,
  checksum INTEGER,
  MenuItemZero INTEGER,
  ChassisID INTEGER,
  HVMNVRAMVer INTEGER
);

-- One installer row per item number, in item order: no values and nothing
-- active until a model or a card says so; the items with an editor carry the
-- title and editor name of the installer item catalogue.
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 127)
INSERT INTO Install (MenuNum, Iactive, Caption, BoxName)
  SELECT x, 0, c.Caption, c.BoxName FROM n LEFT JOIN ItemCatalogue c ON c.MenuNum = x ORDER BY x;
DROP TABLE ItemCatalogue;

INSERT INTO TV_Setup (MemAddress, TVVal, TVDefault, Tactive, Caption, OptDisable, OptCaption) VALUES
  (1, NULL, 0, -1, 'Picture Mode', NULL, NULL),
  (2, NULL, 50, -1, 'Brightness', NULL, NULL),
  (3, NULL, 50, -1, 'Contrast', NULL, NULL),
  (4, NULL, 0, 0, 'Sleep Timer', NULL, NULL);

INSERT INTO Aux_Labels (label, AuxChecksum, InsVal) VALUES
  ('AUX1', 0, NULL),
  ('AUX2', 0, NULL);

INSERT INTO Aux_Label (label, AuxChecksum, AuxActive, Caption) VALUES
  ('AUX1', 0, -1, 'Auxiliary Input 1'),
  ('AUX2', 0, -1, 'Auxiliary Input 2'),
  ('HDMI1', 0, 0, 'Digital Input 1');
