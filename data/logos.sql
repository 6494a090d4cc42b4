-- The logo catalogue (invented names).
INSERT INTO Logo (logo, logo_num, alpha) VALUES
  ('Menu', 0, 'M');
