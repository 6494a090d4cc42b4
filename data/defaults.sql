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

CREATE TABLE Logo (
  logo TEXT,
  logo_num INTEGER NOT NULL,
  alpha TEXT
);
CREATE INDEX Number ON Logo (logo_num);
-- Letter group, then the name after the number.
CREATE INDEX AlphaDesc ON Logo (alpha, ltrim(substr(logo, instr(logo, '-') + 1)), logo_num);

