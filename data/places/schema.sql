-- The place tables the program reads: where a county, a ZIP code or a name people
-- use lies among the areas of "Prices", and a map of every area. data/places/*.csv
-- fill them at build time, parents first; foreign keys are on while they load, so
-- a row that names an area, county or state that is not there fails the build.
-- Values arrive as text; an empty field is NULL in a column that allows NULL.
--
-- A Shape is text in this grammar (ABNF, RFC 5234), which data/SOURCES.md explains:
--   shape   = ring *(";" ring)
--   ring    = point 2*(" " point)          ; three points or more
--   point   = integer "," integer          ; x, then y
--   integer = "0" / ["-"] %x31-39 *DIGIT
-- A ring's first point is absolute, each later point is relative to the point
-- before it and never "0,0"; the ring closes back to its first point. Units are
-- tenths of a pixel of Frame, x to the right and y down. Fill with the even-odd
-- rule: a ring inside another is a hole.

-- The 50 states, DC and the five territories of the county shapes; a territory
-- has no shape on the map.
CREATE TABLE States (
  State TEXT PRIMARY KEY NOT NULL
    CONSTRAINT state_is_a_name CHECK (typeof(State) = 'text' AND State <> '' AND State = trim(State)),
  FIPS TEXT NOT NULL UNIQUE
    CONSTRAINT state_fips_is_two_digits CHECK (typeof(FIPS) = 'text' AND FIPS GLOB '[0-9][0-9]'),
  Shape TEXT
    CONSTRAINT state_shape_is_a_shape CHECK (Shape IS NULL OR (typeof(Shape) = 'text' AND Shape <> ''
                                             AND Shape NOT GLOB '*[^-0-9,; ]*')),
  CONSTRAINT state_on_the_map CHECK ((FIPS <= '56') = (Shape IS NOT NULL))
);

-- One row for each row of "Prices", by the same (State, City).
CREATE TABLE Areas (
  State TEXT NOT NULL REFERENCES States (State),
  City TEXT NOT NULL
    CONSTRAINT city_is_a_name CHECK (typeof(City) = 'text' AND City <> '' AND City = trim(City)),
  -- 1 when State is the first state the metropolitan area's title names, the row
  -- meant by a person who names the area without a state; 0 for its other rows;
  -- NULL for a state's nonmetropolitan areas.
  "First In Title" INTEGER
    CONSTRAINT first_in_title_is_a_flag CHECK ("First In Title" IS NULL
                                               OR (typeof("First In Title") = 'integer' AND "First In Title" IN (0, 1))),
  Shape TEXT NOT NULL
    CONSTRAINT area_shape_is_a_shape CHECK (typeof(Shape) = 'text' AND Shape <> '' AND Shape NOT GLOB '*[^-0-9,; ]*'),
  PRIMARY KEY (State, City),
  CONSTRAINT only_metro_areas_have_titles CHECK ((City = 'Nonmetropolitan areas') = ("First In Title" IS NULL))
);

-- Every county and county equivalent of the county shapes, by its 5-digit FIPS
-- code. "Full Name" is what the Census Bureau calls it: Name and Kind, or Name alone
-- where the name says it all ("Carson City", "District of Columbia", "Guam").
CREATE TABLE Counties (
  FIPS TEXT PRIMARY KEY NOT NULL
    CONSTRAINT county_fips_is_five_digits CHECK (typeof(FIPS) = 'text' AND FIPS GLOB '[0-9][0-9][0-9][0-9][0-9]'),
  State TEXT NOT NULL REFERENCES States (State),
  Name TEXT NOT NULL
    CONSTRAINT county_name_is_a_name CHECK (typeof(Name) = 'text' AND Name <> '' AND Name = trim(Name)),
  Kind TEXT NOT NULL
    CONSTRAINT county_kind_is_known CHECK (Kind IN ('County', 'Parish', 'Borough', 'Census Area', 'City and Borough',
                                                    'Municipality', 'city', 'Planning Region', 'Municipio', 'District',
                                                    'Island', 'federal district', 'territory')),
  "Full Name" TEXT NOT NULL
    CONSTRAINT full_name_is_name_and_kind CHECK ("Full Name" = Name || ' ' || Kind
      OR ("Full Name" = Name AND Kind IN ('city', 'federal district', 'territory'))),
  "Area State" TEXT,
  "Area City" TEXT,
  -- Why a county has no area: 'territory', or for Sussex County, Delaware, which
  -- lies in no metropolitan area of a state whose nonmetropolitan part has no figures.
  "No Figures" TEXT
    CONSTRAINT no_figures_reason CHECK ("No Figures" IS NULL
      OR ("No Figures" = 'territory' AND FIPS > '57')
      OR ("No Figures" = 'state without nonmetropolitan figures' AND FIPS = '10005')),
  FOREIGN KEY ("Area State", "Area City") REFERENCES Areas (State, City),
  CONSTRAINT an_area_or_a_reason CHECK (("Area State" IS NULL) = ("No Figures" IS NOT NULL)
                                        AND ("Area City" IS NULL) = ("No Figures" IS NOT NULL)),
  CONSTRAINT area_in_its_own_state CHECK ("Area State" IS NULL OR "Area State" = State)
);
CREATE INDEX Counties_Area ON Counties ("Area State", "Area City");

-- The map shape of each county that has no figures and lies on the map.
CREATE TABLE UnpricedShapes (
  FIPS TEXT PRIMARY KEY NOT NULL REFERENCES Counties (FIPS),
  Shape TEXT NOT NULL
    CONSTRAINT unpriced_shape_is_a_shape CHECK (typeof(Shape) = 'text' AND Shape <> '' AND Shape NOT GLOB '*[^-0-9,; ]*')
);

-- Every ZIP Code Tabulation Area and the county that holds its internal point.
-- "Metres Outside" is 0 when a county's shape holds the point, else how far the
-- point lies from the nearest county (on water off a simplified coast, at most 10 km).
CREATE TABLE Zips (
  ZIP TEXT PRIMARY KEY NOT NULL
    CONSTRAINT zip_is_five_digits CHECK (typeof(ZIP) = 'text' AND ZIP GLOB '[0-9][0-9][0-9][0-9][0-9]'),
  FIPS TEXT NOT NULL REFERENCES Counties (FIPS),
  "Metres Outside" INTEGER NOT NULL
    CONSTRAINT metres_outside_range CHECK (typeof("Metres Outside") = 'integer' AND "Metres Outside" BETWEEN 0 AND 10000)
);

-- Names people use, each of one Kind: 'area' names a row of Areas, 'county' a
-- county, and 'word' says that Name and Word are one word written two ways inside
-- names, either for the other ("St." and "Saint"). Every row says where it comes
-- from or why it is here.
CREATE TABLE Names (
  Name TEXT NOT NULL
    CONSTRAINT alias_is_a_name CHECK (typeof(Name) = 'text' AND Name <> '' AND Name = trim(Name)),
  Kind TEXT NOT NULL
    CONSTRAINT alias_kind_is_known CHECK (Kind IN ('area', 'county', 'word')),
  "Area State" TEXT,
  "Area City" TEXT,
  County TEXT REFERENCES Counties (FIPS),
  Word TEXT
    CONSTRAINT word_is_a_name CHECK (Word IS NULL OR (typeof(Word) = 'text' AND Word <> '' AND Word = trim(Word))),
  "Source or Reason" TEXT NOT NULL
    CONSTRAINT alias_has_a_source CHECK (typeof("Source or Reason") = 'text' AND "Source or Reason" <> ''),
  PRIMARY KEY (Name, Kind),
  FOREIGN KEY ("Area State", "Area City") REFERENCES Areas (State, City),
  CONSTRAINT alias_names_one_thing CHECK (
    ("Area State" IS NOT NULL AND "Area City" IS NOT NULL) + (County IS NOT NULL) + (Word IS NOT NULL) = 1
    AND ("Area State" IS NULL) = ("Area City" IS NULL)
    AND (Kind = 'area') = ("Area State" IS NOT NULL)
    AND (Kind = 'county') = (County IS NOT NULL)
    AND (Kind = 'word') = (Word IS NOT NULL))
);

-- The map's frame in shape units (tenths of a pixel): the 975 x 610 frame of the
-- projection, widened to hold every point (Alaska's western Aleutians lie left of it).
CREATE TABLE Frame (
  ID INTEGER PRIMARY KEY
    CONSTRAINT one_frame CHECK (ID = 1),
  "Left" INTEGER NOT NULL CONSTRAINT left_is_an_integer CHECK (typeof("Left") = 'integer'),
  Top INTEGER NOT NULL CONSTRAINT top_is_an_integer CHECK (typeof(Top) = 'integer'),
  Width INTEGER NOT NULL CONSTRAINT width_range CHECK (typeof(Width) = 'integer' AND Width BETWEEN 1 AND 100000),
  Height INTEGER NOT NULL CONSTRAINT height_range CHECK (typeof(Height) = 'integer' AND Height BETWEEN 1 AND 100000)
);
