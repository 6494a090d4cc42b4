-- The print copy of the channel map.
CREATE TABLE cannel_map (
  Logical INTEGER NOT NULL,
  Physical INTEGER,
  Major INTEGER,
  Minor INTEGER,
  label TEXT,
  logo_num INTEGER,
  logo_text TEXT,
  Attrib TEXT
);
CREATE INDEX Logical ON cannel_map (Logical);
