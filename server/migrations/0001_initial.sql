-- Accounts, sessions, cloud saves, achievements, leaderboards and the
-- request ids that make reports count once.

CREATE TABLE accounts (
    id            bigserial PRIMARY KEY,
    name          text NOT NULL,
    password_hash text NOT NULL,
    created_at    timestamptz NOT NULL DEFAULT now()
);
-- Names are unique regardless of ASCII letter case.
CREATE UNIQUE INDEX accounts_name_key ON accounts (lower(name));

-- A session token is 32 random bytes; only its SHA-256 is kept.
CREATE TABLE sessions (
    token_hash text PRIMARY KEY,
    account_id bigint NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    created_at timestamptz NOT NULL DEFAULT now(),
    expires_at timestamptz NOT NULL
);
CREATE INDEX sessions_account ON sessions (account_id);
CREATE INDEX sessions_expiry ON sessions (expires_at);

CREATE TABLE saves (
    account_id bigint PRIMARY KEY REFERENCES accounts (id) ON DELETE CASCADE,
    save       text NOT NULL,
    updated_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE achievements (
    account_id  bigint NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    achievement text NOT NULL,
    steps       integer NOT NULL,
    unlocked_at timestamptz,
    PRIMARY KEY (account_id, achievement)
);

-- Request ids already applied, per account, so a report sent again (a retry
-- after a lost answer, a queue replayed) counts once.
CREATE TABLE applied_requests (
    account_id bigint NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    request_id text NOT NULL,
    applied_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (account_id, request_id)
);
CREATE INDEX applied_requests_age ON applied_requests (applied_at);

-- A player's best score per board and period. span 0 is all time (period 0),
-- span 1 a week (period = the day number of its Monday, UTC), span 2 a day
-- (period = the day number, days since 1970-01-01 UTC).
CREATE TABLE scores (
    board       smallint NOT NULL,
    span        smallint NOT NULL,
    period      integer NOT NULL,
    account_id  bigint NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    score       integer NOT NULL,
    achieved_at timestamptz NOT NULL,
    PRIMARY KEY (board, span, period, account_id)
);
-- The top of a board and period: an index range read in order.
CREATE INDEX scores_top ON scores (board, span, period, score DESC, achieved_at, account_id);
CREATE INDEX scores_account ON scores (account_id);

-- How many players of a board and period hold each score: a player's rank is
-- 1 + the players with a higher score, a sum over the distinct scores above
-- theirs instead of a count over every player above them.
CREATE TABLE score_counts (
    board  smallint NOT NULL,
    span   smallint NOT NULL,
    period integer NOT NULL,
    score  integer NOT NULL,
    players integer NOT NULL,
    PRIMARY KEY (board, span, period, score)
);

-- Request counters of the rate limits, shared by every instance. Unlogged:
-- losing them in a crash only resets the current minute.
CREATE UNLOGGED TABLE rate_counters (
    key          text NOT NULL,
    window_start integer NOT NULL,
    hits         integer NOT NULL,
    PRIMARY KEY (key, window_start)
);
