-- The price table the program reads. data/prices.csv fills it at build time;
-- the checks make a malformed CSV row fail the build instead of the program.
-- Values arrive as text, so each check also tests the type that column
-- affinity produced: text that does not convert stays text and is refused.
CREATE TABLE PData (
  ID INTEGER PRIMARY KEY
    CONSTRAINT id_positive CHECK (ID > 0),
  State TEXT NOT NULL
    CONSTRAINT state_is_a_name CHECK (typeof(State) = 'text' AND State <> '' AND State = trim(State)),
  City TEXT NOT NULL
    CONSTRAINT city_is_a_name CHECK (typeof(City) = 'text' AND City <> '' AND City = trim(City)),
  Coef REAL NOT NULL
    CONSTRAINT coef_range CHECK (typeof(Coef) = 'real' AND Coef > 0 AND Coef < 5),
  Groceries INTEGER NOT NULL
    CONSTRAINT groceries_range CHECK (typeof(Groceries) = 'integer' AND Groceries BETWEEN -99 AND 400),
  Housing INTEGER NOT NULL
    CONSTRAINT housing_range CHECK (typeof(Housing) = 'integer' AND Housing BETWEEN -99 AND 400),
  Utilities INTEGER NOT NULL
    CONSTRAINT utilities_range CHECK (typeof(Utilities) = 'integer' AND Utilities BETWEEN -99 AND 400),
  Transportation INTEGER NOT NULL
    CONSTRAINT transportation_range CHECK (typeof(Transportation) = 'integer' AND Transportation BETWEEN -99 AND 400),
  "Health Care" INTEGER NOT NULL
    CONSTRAINT health_care_range CHECK (typeof("Health Care") = 'integer' AND "Health Care" BETWEEN -99 AND 400)
);

-- Serves the state list and the city lists' "WHERE State=...". Every column
-- is in the index, so a city list is read from the index alone, in one
-- sequential run however the rows lie in the table, and (State, ID) keeps each
-- state's rows in ID order, the order the table itself gives.
CREATE INDEX PData_State
  ON PData (State, ID, City, Coef, Groceries, Housing, Utilities, Transportation, "Health Care");
