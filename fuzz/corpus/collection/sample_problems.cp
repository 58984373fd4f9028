UTF-8


1 #2
{
	Description: White to move mates in 2
	FEN: 6R1/5k1P/n2K4/7P/2N5/7b/8/7b
	Answer:  h7-h8Q
}

2 #2
{
	Description: White to move mates in 2
	FEN: 8/4k3/R7/R2P4/8/1R5R/6r1/4K3
	Answer:  Rb3-b7
}

3 #2
{
	Description: White to move mates in 2
	FEN: 4N3/6R1/B7/6R1/k7/3B3K/8/8
	Answer:  Rg7-b7
}

4 #2 AllSolutions
{
	Description: White to move mates in 2 (3 keys)
	FEN: 2Q5/8/8/3PR1K1/4R3/2B5/8/3k4
	Answer:  Bc3-a1,  Bc3-b2,  Bc3-d2
}

5 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 1k6/8/8/8/4N3/5Q2/7R/3KN3
	Answer:  Qf3-f7,  Rh2-h7
}

6 #2
{
	Description: White to move mates in 2
	FEN: 8/3k4/8/2B3K1/2P5/6Q1/4P3/8
	Answer:  Qg3-b8
}

7 #2
{
	Description: White to move mates in 2
	FEN: r3kB2/8/1N3K2/8/8/7b/1p6/RQN4n
	Answer:  Ra1:a8
}

8 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: RK6/8/8/5k2/2R5/Q7/8/8
	Answer:  Qa3-d6,  Ra8-a6
}

9 #2
{
	Description: White to move mates in 2
	FEN: 2k5/4P3/8/Q7/8/8/4K3/N7
	Answer:  e7-e8Q
}

10 #2
{
	Description: White to move mates in 2
	FEN: 1n6/4k3/6P1/1N6/3Q3N/6B1/n7/K7
	Answer:  Qd4-d6
}

11 #2
{
	Description: White to move mates in 2
	FEN: 8/3N4/8/3Q4/R7/6P1/8/3K1k2
	Answer:  Ra4-a2
}

12 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 8/7n/4R3/8/2k5/8/1R1K1PQp/8
	Answer:  Qg2-c6,  Qg2-e4
}

13 #2
{
	Description: White to move mates in 2
	FEN: 2b2N2/8/8/3B4/8/K4NB1/2rB4/5n1k
	Answer:  Nf3-d4
}

14 #2 AllSolutions
{
	Description: White to move mates in 2 (3 keys)
	FEN: 7N/2R3K1/8/6R1/8/B6k/8/8
	Answer:  Rc7-c4,  Kg7-f6,  Kg7-g6
}

15 #2
{
	Description: White to move mates in 2
	FEN: 2B5/8/8/3pp2Q/NK6/2p3Q1/4r3/2k5
	Answer:  Qh5:e2
}

16 #2 AllSolutions
{
	Description: White to move mates in 2 (3 keys)
	FEN: 4K2N/8/3k4/8/8/1R3N2/4Q3/8
	Answer:  Rb3-c3,  Qe2-b5,  Qe2-e5
}

17 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 8/3R4/8/8/8/5N2/K1k2B2/B7
	Answer:  Rd7-d2,  Nf3-e1
}

18 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 8/8/1R6/1P6/4P3/4KR2/7k/8
	Answer:  Rb6-g6,  Ke3-f2
}

19 #2
{
	Description: White to move mates in 2
	FEN: 8/8/8/3P4/3R4/K7/8/1k6
	Answer:  Rd4-c4
}

20 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 5k2/5B2/Q7/8/8/8/5b1Q/7K
	Answer:  Qa6-f6,  Qh2-h8
}

21 #2
{
	Description: White to move mates in 2
	FEN: 5N2/4p2N/7k/4b3/5K2/Pb6/1Q3P2/8
	Answer:  Qb2:e5
}

22 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 1N2n3/2N5/8/1n6/Q2N4/8/4K3/1k6
	Answer:  Qa4-b3,  Qa4-c2
}

23 #2 AllSolutions
{
	Description: White to move mates in 2 (3 keys)
	FEN: R7/R3R3/8/8/4B3/6B1/5K2/3k4
	Answer:  Ra7-c7,  Ra8-c8,  Re7-c7
}

24 #2
{
	Description: White to move mates in 2
	FEN: 2N2N1k/8/R7/4N3/8/8/2K5/6Nn
	Answer:  Ra6-g6
}

25 #2
{
	Description: White to move mates in 2
	FEN: 4Q3/r1k5/1pP5/1p5n/8/B7/8/N6K
	Answer:  Qe8-d7
}

26 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 8/4B3/7N/k7/4K3/3NQ3/1N6/8
	Answer:  Nd3-b4,  Be7-d8
}

27 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 8/5R2/4N2k/K6B/8/8/1R6/8
	Answer:  Rb2-g2,  Rf7-g7
}

28 #2
{
	Description: White to move mates in 2
	FEN: 6N1/3K4/4R1p1/k3P3/8/8/8/5QN1
	Answer:  Qf1-c4
}

29 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 4Q3/N7/5K1p/5Q1b/8/8/1R6/3kNr2
	Answer:  Qe8-d7,  Qe8-d8
}

30 #2
{
	Description: White to move mates in 2
	FEN: 2K5/8/7Q/8/7B/3R4/Pk1N4/8
	Answer:  Qh6-b6
}

31 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 8/7k/2R5/3p4/6K1/8/8/BR6
	Answer:  Rb1-b7,  Rc6-c7
}

32 #2
{
	Description: White to move mates in 2
	FEN: 8/8/5R2/8/8/6Q1/2k1K3/8
	Answer:  Rf6-b6
}

33 #2 AllSolutions
{
	Description: White to move mates in 2 (4 keys)
	FEN: 4N3/Q1K5/4Qn2/8/1k6/8/8/3R2N1
	Answer:  Qa7-b6,  Qa7-b7,  Qa7-b8,  Qa7-d4
}

34 #2
{
	Description: White to move mates in 2
	FEN: 2q1N3/8/1K6/5N2/3Q4/6R1/4P3/4k3
	Answer:  Rg3-g1
}

35 #2
{
	Description: White to move mates in 2
	FEN: 4R2n/K1B4k/8/4Q3/8/8/8/8
	Answer:  Qe5-h5
}

36 #2
{
	Description: White to move mates in 2
	FEN: 5K2/1P6/k4P2/8/8/8/1R6/8
	Answer:  b7-b8Q
}

37 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 8/3N4/2PK4/8/1R2Q3/8/8/2k3N1
	Answer:  Qe4-g2,  Ng1-f3
}

38 #2 AllSolutions
{
	Description: White to move mates in 2 (4 keys)
	FEN: k7/8/8/7P/2Q5/2R5/8/6K1
	Answer:  Rc3-b3,  Qc4-a6,  Qc4-b4,  Qc4-b5
}

39 #2 AllSolutions
{
	Description: White to move mates in 2 (3 keys)
	FEN: K2k1n2/5R2/N7/8/2N1Q3/1N6/p6b/2n5
	Answer:  Qe4-e7,  Qe4-h4,  Rf7:f8
}

40 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 8/p7/5N2/5N2/5B2/4K3/2R1P3/5k2
	Answer:  Ke3-f3,  Nf5-h4
}

41 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 8/8/8/K1Q4P/7k/8/6R1/1r6
	Answer:  Qc5-d4,  Qc5-g5
}

42 #2 AllSolutions
{
	Description: White to move mates in 2 (3 keys)
	FEN: 8/4k3/2Q4R/8/8/1K6/8/8
	Answer:  Qc6-b7,  Qc6-c7,  Rh6-h7
}

43 #2
{
	Description: White to move mates in 2
	FEN: Q7/8/7R/3R3P/1B6/8/K6k/8
	Answer:  Rd5-g5
}

44 #2
{
	Description: White to move mates in 2
	FEN: 5k2/8/6Q1/7R/8/8/1K1P2B1/1N6
	Answer:  Qg6-f6
}

45 #2 AllSolutions
{
	Description: White to move mates in 2 (4 keys)
	FEN: 4R3/8/6K1/2Q5/5N2/8/5p2/5B1k
	Answer:  Qc5-c6,  Qc5-d5,  Qc5-g5,  Nf4-e2
}

46 #2 AllSolutions
{
	Description: White to move mates in 2 (4 keys)
	FEN: 1k5B/8/5Q2/8/8/8/3R1K2/6N1
	Answer:  Rd2-d7,  Qf6-a6,  Qf6-b6,  Qf6-e7
}

47 #2
{
	Description: White to move mates in 2
	FEN: 8/1Q6/3PK3/k7/8/4B1p1/8/8
	Answer:  Be3-d2
}

48 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 4NQ2/3n4/1R2K3/7N/2Q5/4k1b1/8/8
	Answer:  Qc4-c3,  Qf8-a3
}

49 #2 AllSolutions
{
	Description: White to move mates in 2 (4 keys)
	FEN: 8/8/8/1Q6/1KRB1N1b/8/k7/8
	Answer:  Kb4-a4,  Qb5-a4,  Qb5-a5,  Qb5-a6
}

50 #2
{
	Description: White to move mates in 2
	FEN: 4K3/1q4R1/3B3Q/8/5Q2/2P2p2/8/1k5n
	Answer:  Rg7:b7
}

51 #2 AllSolutions
{
	Description: White to move mates in 2 (3 keys)
	FEN: 8/8/8/8/3R4/4K3/3R4/4N1k1
	Answer:  Rd4-f4,  Rd4-h4,  Ne1-f3
}

52 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 2Q5/2P5/8/8/8/2K4N/6p1/3r1k2
	Answer:  Qc8-f5,  Qc8-f8
}

53 #2
{
	Description: White to move mates in 2
	FEN: 5B2/3B2b1/1K6/2B5/2P5/7Q/4k3/8
	Answer:  Qh3-e3
}

54 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 8/K6k/8/8/3R1Q2/8/8/6N1
	Answer:  Qf4-g3,  Qf4-g5
}

55 #2
{
	Description: White to move mates in 2
	FEN: 1N5R/7K/8/5b1k/4PPb1/4N3/8/8
	Answer:  Kh7-g7
}

56 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 3Q4/8/8/8/2R5/k7/6K1/N7
	Answer:  Qd8-b6,  Qd8-b8
}

57 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 8/2k3K1/R7/8/8/5RP1/8/3N2Q1
	Answer:  Rf3-f8,  Qg1-a7
}

58 #2
{
	Description: White to move mates in 2
	FEN: 8/8/1Q6/6p1/5NP1/8/1K1k4/8
	Answer:  Qb6-f2
}

59 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 6BB/3r3n/q1N5/8/4Np2/k1B5/8/K7
	Answer:  Bc3-b2,  Bc3-b4
}

60 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 3k4/B7/K7/8/4R3/N7/3P4/4R3
	Answer:  Ka6-b7,  Re4-d4
}

61 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 8/4B1K1/k7/8/3B1Q2/8/7B/2R5
	Answer:  Qf4-b8,  Qf4-f5
}

62 #2
{
	Description: White to move mates in 2
	FEN: 4n3/4k3/RK6/2R5/2pQ2Q1/8/2P5/5b2
	Answer:  Qg4-d7
}

63 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: k7/N1K4p/7Q/6b1/8/8/8/5n2
	Answer:  Qh6-c6,  Qh6-h1
}

64 #2
{
	Description: White to move mates in 2
	FEN: 2r5/8/2R5/Q3R2b/B2K3b/8/5P2/1k6
	Answer:  Re5-b5
}

65 #2
{
	Description: White to move mates in 2
	FEN: 6R1/8/8/1k6/1N6/8/p2Q4/1N1K2N1
	Answer:  Rg8-b8
}

66 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 3K4/1k3P2/6Q1/8/8/4B3/8/8
	Answer:  Qg6-b6,  Qg6-e6
}

67 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: B7/2R5/K1N5/8/2k4P/4R3/8/8
	Answer:  Nc6-e5,  Rc7-d7
}

68 #2 AllSolutions
{
	Description: White to move mates in 2 (3 keys)
	FEN: 1R6/2Q2PR1/8/8/2B5/5K2/8/2k5
	Answer:  Qc7-h2,  Kf3-e2,  Rg7-g2
}

69 #2
{
	Description: White to move mates in 2
	FEN: 5K2/8/5N1k/8/6P1/1R6/8/5Q2
	Answer:  Rb3-h3
}

70 #2 AllSolutions
{
	Description: White to move mates in 2 (3 keys)
	FEN: 1K6/2R5/6p1/1k6/3R4/7p/1N6/R7
	Answer:  Ra1-a4,  Nb2-d3,  Rd4-c4
}

71 #2
{
	Description: White to move mates in 2
	FEN: 3n1K1k/2N1PP2/8/3R4/1R6/8/p7/3b4
	Answer:  Rb4-h4
}

72 #2
{
	Description: White to move mates in 2
	FEN: 6K1/1k6/5Q2/5N2/3R4/8/8/8
	Answer:  Rd4-d7
}

73 #2
{
	Description: White to move mates in 2
	FEN: 1Q6/2R5/3p1k2/8/8/5B2/3B4/6RK
	Answer:  Qb8-e8
}

74 #2 AllSolutions
{
	Description: White to move mates in 2 (3 keys)
	FEN: 6k1/1P2Q3/8/8/4Kb2/1R6/8/6N1
	Answer:  b7-b8Q,  b7-b8R,  Ke4:f4
}

75 #2
{
	Description: White to move mates in 2
	FEN: 2Q5/8/8/8/3kN3/8/5K2/2NN1N2
	Answer:  Qc8-f5
}

76 #2 AllSolutions
{
	Description: White to move mates in 2 (3 keys)
	FEN: 2K5/R7/7N/P7/8/7P/6Q1/k7
	Answer:  Ra7-d7,  Ra7-e7,  Ra7-f7
}

77 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 8/4k1p1/6Q1/8/6P1/4K2R/8/1R6
	Answer:  Rb1-b7,  Rh3-h8
}

78 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 1K5Q/6B1/8/8/B7/8/3k4/Q7
	Answer:  Qh8-e8,  Qh8-h5
}

79 #2
{
	Description: White to move mates in 2
	FEN: 2Nk4/K4P2/8/2R5/8/8/8/8
	Answer:  f7-f8Q
}

80 #2 AllSolutions
{
	Description: White to move mates in 2 (3 keys)
	FEN: 8/8/5K2/2P4k/8/1Rp5/Q7/7B
	Answer:  Qa2-a4,  Qa2-h2,  Bh1-f3
}

81 #2
{
	Description: White to move mates in 2
	FEN: 8/8/6R1/R7/1K6/2R5/1N1k4/2r5
	Answer:  Rg6-g2
}

82 #2
{
	Description: White to move mates in 2
	FEN: 8/R5Pk/8/3B4/7r/8/8/B1n1R1K1
	Answer:  g7-g8Q
}

83 #2
{
	Description: White to move mates in 2
	FEN: Nk1K4/8/8/8/3Q4/4r3/B7/6N1
	Answer:  Qd4-b6
}

84 #2
{
	Description: White to move mates in 2
	FEN: 2Q3R1/8/8/7N/k7/5p2/6N1/3K4
	Answer:  Qc8-b7
}

85 #2
{
	Description: White to move mates in 2
	FEN: 3Q1N1k/5q2/3b2n1/K6P/8/2r1P3/8/8
	Answer:  Nf8:g6
}

86 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 5R2/3k4/6R1/8/1BB3P1/8/8/2K5
	Answer:  Rf8-f7,  Rg6-g7
}

87 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 8/2KP4/8/1Q2N2k/8/8/4b3/NQ6
	Answer:  d7-d8B,  d7-d8Q
}

88 #2 AllSolutions
{
	Description: White to move mates in 2 (3 keys)
	FEN: 5K2/2p5/5R2/2Q4B/3R4/1p6/5Bk1/4b3
	Answer:  Qc5-c6,  Qc5-d5,  Qc5-g5
}

89 #2
{
	Description: White to move mates in 2
	FEN: 8/8/2K2p2/8/2kP4/R3P3/4RN2/8
	Answer:  Nf2-d3
}

90 #2 AllSolutions
{
	Description: White to move mates in 2 (4 keys)
	FEN: 3R4/8/1k6/8/2QK4/6B1/8/8
	Answer:  Qc4-a4,  Rd8-a8,  Rd8-b8,  Rd8-d7
}

91 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 8/5R1B/B7/1Q1K4/6N1/2k5/8/8
	Answer:  Rf7-c7,  Rf7-f1
}

92 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 7Q/8/1k6/4R3/K7/1n6/2NPQ3/8
	Answer:  Qe2-b5,  Qh8-b8
}

93 #2
{
	Description: White to move mates in 2
	FEN: 4n2k/8/3PB3/8/8/4q3/5Q1p/K7
	Answer:  Qf2-f8
}

94 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 8/4N3/6P1/1k6/3B4/1K6/2R2R2/8
	Answer:  Rc2-c6,  Rf2-f6
}

95 #2
{
	Description: White to move mates in 2
	FEN: 7Q/k2K4/8/6PN/8/PN6/8/8
	Answer:  Kd7-c6
}

96 #2
{
	Description: White to move mates in 2
	FEN: 1N6/2R5/P7/N7/3P4/3K4/8/3k4
	Answer:  Kd3-e3
}

97 #2
{
	Description: White to move mates in 2
	FEN: 2R4B/k7/8/K7/6p1/6N1/R7/6N1
	Answer:  Ra2-c2
}

98 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: r7/8/3RK3/5Nb1/4k3/1P6/5P1p/Q7
	Answer:  Qa1:a8,  Qa1-h1
}

99 #2
{
	Description: White to move mates in 2
	FEN: 8/2K5/1B1N4/8/5Q2/8/p3k3/7B
	Answer:  Bb6-a5
}

100 #2
{
	Description: White to move mates in 2
	FEN: 8/Q1P4K/8/8/1k6/5P2/1B6/8
	Answer:  c7-c8Q
}

101 #2
{
	Description: White to move mates in 2
	FEN: 8/8/k6B/p1B5/8/5KQ1/6R1/8
	Answer:  Qg3-b8
}

102 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 4k3/3R4/r7/2pB4/3R1K1R/8/8/5B2
	Answer:  Bd5-c6,  Bd5-e6
}

103 #2 AllSolutions
{
	Description: White to move mates in 2 (3 keys)
	FEN: 8/8/Q6N/6k1/5N2/4K1N1/8/1n3rN1
	Answer:  Qa6-g6,  Ng1-h3,  Ng3-e4
}

104 #2 AllSolutions
{
	Description: White to move mates in 2 (3 keys)
	FEN: 8/8/3K4/k7/r7/2N2Q2/8/R7
	Answer:  Ra1:a4,  Kd6-c5,  Qf3-b7
}

105 #2
{
	Description: White to move mates in 2
	FEN: 5k2/P7/8/4K3/8/p7/8/2Q5
	Answer:  Qc1-c7
}

106 #2 AllSolutions
{
	Description: White to move mates in 2 (4 keys)
	FEN: 2n1k3/8/8/3QB3/8/8/8/3K2Q1
	Answer:  Qd5-e6,  Qg1-g6,  Qg1-g7,  Qg1-g8
}

107 #2
{
	Description: White to move mates in 2
	FEN: 4B3/k7/2RN2R1/8/5pR1/8/6K1/8
	Answer:  Rg6-g7
}

108 #2
{
	Description: White to move mates in 2
	FEN: R7/2R5/R7/8/3k4/8/R7/K7
	Answer:  Ra8-e8
}

109 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 8/8/Q2p4/5N2/R1K2P2/8/P7/k7
	Answer:  Kc4-b3,  Kc4-c3
}

110 #2
{
	Description: White to move mates in 2
	FEN: k2N4/2K5/5n2/8/3r4/8/2Q5/1b5R
	Answer:  Qc2-c6
}

111 #2
{
	Description: White to move mates in 2
	FEN: 3n4/8/1K6/1NQ5/4k3/8/3P4/4N3
	Answer:  Qc5-g5
}

112 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 1n2k3/6P1/7R/K5R1/8/P2N4/8/8
	Answer:  g7-g8Q,  g7-g8R
}

113 #2 AllSolutions
{
	Description: White to move mates in 2 (3 keys)
	FEN: 7R/1B3P2/8/5K2/2k5/Q1P5/8/8
	Answer:  Kf5-e4,  Rh8-d8,  Rh8-h3
}

114 #2
{
	Description: White to move mates in 2
	FEN: 8/8/2Q5/8/1q6/1k6/1N2N3/K7
	Answer:  Qc6-f3
}

115 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 5R2/8/8/3R1pK1/2k5/R4p2/8/7Q
	Answer:  Qh1-d1,  Qh1:f3
}

116 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 7k/1P6/3R4/2n2N2/8/8/4P2n/3R2K1
	Answer:  b7-b8Q,  b7-b8R
}

117 #2
{
	Description: White to move mates in 2
	FEN: B7/3N2K1/8/6R1/8/8/7k/1BnN4
	Answer:  Nd1-f2
}

118 #2
{
	Description: White to move mates in 2
	FEN: 8/1R6/8/8/3P4/4K3/8/3k4
	Answer:  Rb7-c7
}

119 #2 AllSolutions
{
	Description: White to move mates in 2 (2 keys)
	FEN: 8/2P5/k2K4/8/8/8/2R2Q2/8
	Answer:  Rc2-b2,  Qf2-c5
}

120 #2
{
	Description: White to move mates in 2
	FEN: 8/1p5p/4N3/1B5k/1R6/8/2K5/8
	Answer:  Bb5-e8
}

121 #3
{
	Description: White to move mates in 3
	FEN: 1RR5/7N/4n3/8/p3R3/8/2K5/5k2
	Answer:  Re4:e6
}

122 #3
{
	Description: White to move mates in 3
	FEN: 6R1/4Pk2/6b1/8/B7/K2N4/1P6/8
	Answer:  e7-e8Q
}

123 #3 AllSolutions
{
	Description: White to move mates in 3 (2 keys)
	FEN: Bnk5/8/8/5K2/8/6N1/RQ5p/5N1n
	Answer:  Qb2-b7,  Kf5-e6
}

124 #3 AllSolutions
{
	Description: White to move mates in 3 (3 keys)
	FEN: 8/6Q1/NKp5/8/8/2B5/k7/7N
	Answer:  Bc3-a1,  Qg7-f7,  Qg7-g8
}

125 #3 AllSolutions
{
	Description: White to move mates in 3 (2 keys)
	FEN: 8/4P3/8/8/7Q/7K/8/k7
	Answer:  Qh4-b4,  Qh4-f2
}

126 #3 AllSolutions
{
	Description: White to move mates in 3 (3 keys)
	FEN: 1N6/8/3N4/R7/8/K2k4/2R5/3B4
	Answer:  Ra5-a4,  Ra5-f5,  Nb8-c6
}

127 #3 AllSolutions
{
	Description: White to move mates in 3 (2 keys)
	FEN: 8/2K5/7Q/8/2P5/1p4R1/8/1k6
	Answer:  Rg3-g2,  Qh6-d2
}

128 #3 AllSolutions
{
	Description: White to move mates in 3 (2 keys)
	FEN: N7/8/8/NBB5/8/4B3/k1p5/3K4
	Answer:  Kd1-c1,  Kd1:c2
}

129 #3
{
	Description: White to move mates in 3
	FEN: 2Q5/k2K4/6P1/8/2n5/8/8/8
	Answer:  Kd7-c7
}

130 #3 AllSolutions
{
	Description: White to move mates in 3 (2 keys)
	FEN: 8/8/8/8/1k1KQ3/4B1P1/8/2B2n2
	Answer:  Qe4-b1,  Qe4-b7
}

131 #3 AllSolutions
{
	Description: White to move mates in 3 (2 keys)
	FEN: 1N6/8/4B3/8/6K1/1RQ5/8/3b3k
	Answer:  Kg4-g3,  Kg4-h3
}

132 #3 AllSolutions
{
	Description: White to move mates in 3 (4 keys)
	FEN: 7N/7k/3K4/8/2Q5/5PN1/8/4N3
	Answer:  Qc4-c7,  Qc4-g4,  Ng3-f5,  Ng3-h5
}

133 #3
{
	Description: White to move mates in 3
	FEN: 8/8/2Q4N/P6Q/1k6/3R1Kr1/5p2/8
	Answer:  Kf3:g3
}

134 #3 AllSolutions
{
	Description: White to move mates in 3 (2 keys)
	FEN: 1KR5/8/4k3/2P5/2P5/6N1/8/6Q1
	Answer:  Qg1-d4,  Qg1-f2
}

135 #3 AllSolutions
{
	Description: White to move mates in 3 (2 keys)
	FEN: 5N2/5Q2/8/1N6/8/6KP/8/k4N2
	Answer:  Nb5-d4,  Qf7-f2
}

136 #3
{
	Description: White to move mates in 3
	FEN: 3k4/8/1nK2R1R/8/4B3/8/1N5p/8
	Answer:  Rh6-h7
}

137 #3
{
	Description: White to move mates in 3
	FEN: k6n/8/3Q4/8/B3K2B/r5r1/7B/8
	Answer:  Qd6-a6
}

138 #3
{
	Description: White to move mates in 3
	FEN: 7Q/5P2/4p3/8/8/n2qpP1R/4K3/2N3k1
	Answer:  Nc1:d3
}

139 #3 AllSolutions
{
	Description: White to move mates in 3 (2 keys)
	FEN: 8/5K2/2N5/2k4N/1R2n3/8/8/5Q2
	Answer:  Kf7-e6,  Kf7-e7
}

140 #3
{
	Description: White to move mates in 3
	FEN: 8/8/7k/r2QB3/5P2/2K5/7N/8
	Answer:  Qd5-e6
}

141 #3 AllSolutions
{
	Description: White to move mates in 3 (2 keys)
	FEN: 7n/6k1/K6N/8/8/4Q2R/1P6/6N1
	Answer:  Qe3-e6,  Qe3-e7
}

142 #3 AllSolutions
{
	Description: White to move mates in 3 (4 keys)
	FEN: 3N4/4k3/6K1/1B6/8/8/1B6/2R5
	Answer:  Rc1-c5,  Rc1-d1,  Nd8-b7,  Nd8-f7
}

143 #3 AllSolutions
{
	Description: White to move mates in 3 (2 keys)
	FEN: 8/7b/8/8/7K/2P5/P6k/3Q3N
	Answer:  Qd1-d2,  Qd1-e2
}

144 #3 AllSolutions
{
	Description: White to move mates in 3 (4 keys)
	FEN: 8/1k3B2/5R2/2K5/R7/R7/2b3N1/8
	Answer:  Ra4-a7,  Ra4-a8,  Bf7-b3,  Bf7-d5
}

145 #3
{
	Description: White to move mates in 3
	FEN: 3R4/1k6/8/8/8/6Q1/8/3K4
	Answer:  Qg3-d6
}

146 #3
{
	Description: White to move mates in 3
	FEN: 8/4P3/1k6/3PQ3/8/5K2/8/8
	Answer:  e7-e8Q
}

147 #3 AllSolutions
{
	Description: White to move mates in 3 (4 keys)
	FEN: 1R4K1/6P1/8/P7/k7/8/2PP4/8
	Answer:  a5-a6,  Kg8-f8,  Kg8-h7,  Kg8-h8
}

148 #3
{
	Description: White to move mates in 3
	FEN: 8/8/8/3K4/7P/6N1/6k1/4Q3
	Answer:  Ng3-f5
}

149 #3
{
	Description: White to move mates in 3
	FEN: 3N2K1/8/8/8/6Q1/8/7k/8
	Answer:  Nd8-e6
}

150 #3 AllSolutions
{
	Description: White to move mates in 3 (3 keys)
	FEN: 6B1/4RR2/k7/8/8/N7/8/4K3
	Answer:  Re7-b7,  Re7-e6,  Rf7-f6
}

151 #3
{
	Description: White to move mates in 3
	FEN: 2q1n1k1/R1Q3P1/8/8/8/7K/4P3/Nn6
	Answer:  Qc7:c8
}

152 #3
{
	Description: White to move mates in 3
	FEN: 7k/4N3/1b1b2P1/8/2p5/4b1RN/8/1KN5
	Answer:  g6-g7
}

153 #3
{
	Description: White to move mates in 3
	FEN: 8/8/6Q1/7R/3k4/B6K/8/8
	Answer:  Qg6-c2
}

154 #3
{
	Description: White to move mates in 3
	FEN: 8/3R4/4qP2/2BQK3/7k/8/8/8
	Answer:  Ke5:e6
}

155 #3 AllSolutions
{
	Description: White to move mates in 3 (4 keys)
	FEN: 2QK4/2P5/8/6R1/8/3k4/8/1R6
	Answer:  Rb1-g1,  Qc8-e6,  Qc8-h3,  Rg5-b5
}

156 #3
{
	Description: White to move mates in 3
	FEN: 2k5/K7/b5Qp/7P/8/8/P7/2Nb3b
	Answer:  Qg6-d6
}

157 #3
{
	Description: White to move mates in 3
	FEN: 1N2B3/8/2P3P1/1Q6/5K2/8/8/k7
	Answer:  c6-c7
}

158 #3 AllSolutions
{
	Description: White to move mates in 3 (2 keys)
	FEN: 6Q1/8/8/8/4k3/R6P/8/N2B2K1
	Answer:  Qg8-e6,  Qg8-g5
}

159 #3 AllSolutions
{
	Description: White to move mates in 3 (2 keys)
	FEN: 8/1P2KP2/8/B3R3/k7/8/8/8
	Answer:  b7-b8Q,  b7-b8R
}

160 #3
{
	Description: White to move mates in 3
	FEN: 5k2/5B2/8/8/2B5/6Q1/4K3/3B4
	Answer:  Qg3-d6
}

161 #3
{
	Description: White to move mates in 3
	FEN: 8/KP2k3/4b2R/8/8/8/4Q3/2n5
	Answer:  Qe2:e6
}

162 #3
{
	Description: White to move mates in 3
	FEN: 1R6/8/PR6/8/2K5/8/N7/4k3
	Answer:  Rb6-b2
}

163 #3 AllSolutions
{
	Description: White to move mates in 3 (2 keys)
	FEN: 4k3/4P2Q/8/3K4/2P5/8/8/8
	Answer:  c4-c5,  Kd5-c5
}

164 #3
{
	Description: White to move mates in 3
	FEN: 3N4/k7/3nB3/1P6/5Q2/3K4/8/8
	Answer:  Qf4:d6
}

165 #3
{
	Description: White to move mates in 3
	FEN: 4k3/8/8/8/8/4NQ2/8/3NK3
	Answer:  Qf3-b7
}

166 #3 AllSolutions
{
	Description: White to move mates in 3 (4 keys)
	FEN: NR6/B6B/5K2/8/3Q4/6k1/8/5n2
	Answer:  Rb8-b3,  Rb8-g8,  Qd4-f2,  Bh7-f5
}

167 #3 AllSolutions
{
	Description: White to move mates in 3 (4 keys)
	FEN: 1k6/b7/8/Q4b2/p7/6K1/7Q/4N3
	Answer:  Kg3-f3,  Kg3-g2,  Kg3-h4,  Qh2-b2
}

168 #3 AllSolutions
{
	Description: White to move mates in 3 (3 keys)
	FEN: 8/5QP1/8/1p6/8/4k3/2K3R1/8
	Answer:  Qf7-e7,  Rg2-g4,  g7-g8Q
}

169 #3 AllSolutions
{
	Description: White to move mates in 3 (2 keys)
	FEN: 2R5/8/8/8/8/k7/5K1R/8
	Answer:  Rc8-b8,  Rh2-h7
}

170 #3
{
	Description: White to move mates in 3
	FEN: 8/4N3/p7/3B4/8/1Rn4N/k1K1b3/6r1
	Answer:  Rb3:c3
}

171 #3 AllSolutions
{
	Description: White to move mates in 3 (3 keys)
	FEN: 2k5/2B5/8/6K1/5P2/4Q3/7R/6N1
	Answer:  Qe3-b6,  Qe3-e7,  Rh2-h7
}

172 #3 AllSolutions
{
	Description: White to move mates in 3 (3 keys)
	FEN: 8/2BP4/1P6/1N5B/8/7k/8/6K1
	Answer:  Bh5-d1,  Bh5-e2,  Bh5-f3
}

173 #3
{
	Description: White to move mates in 3
	FEN: 4K3/8/7R/8/2R5/2P5/P7/3k4
	Answer:  Rh6-h2
}

174 #3 AllSolutions
{
	Description: White to move mates in 3 (2 keys)
	FEN: 8/5P1k/1N6/8/3K1R1P/8/8/8
	Answer:  Rf4-f6,  f7-f8Q
}

175 #3
{
	Description: White to move mates in 3
	FEN: 2K5/1n6/R7/3n4/8/8/4Pk1b/n6Q
	Answer:  Qh1-f3
}

176 #3 AllSolutions
{
	Description: White to move mates in 3 (3 keys)
	FEN: 1R6/8/2Q5/4k3/8/8/2PK4/8
	Answer:  Rb8-f8,  Qc6-g6,  Kd2-e3
}

177 #3
{
	Description: White to move mates in 3
	FEN: 8/5B2/k7/5P2/1K3Q2/8/1B6/8
	Answer:  Bf7-d5
}

178 #3 AllSolutions
{
	Description: White to move mates in 3 (3 keys)
	FEN: 1B6/8/4R3/5k2/5P2/4K3/8/3R2R1
	Answer:  Re6-e4,  Re6-e8,  Rg1-g7
}

179 #3
{
	Description: White to move mates in 3
	FEN: 4N3/8/1P6/3p4/k2K1Rb1/8/8/2Q5
	Answer:  Kd4-c5
}

180 #3
{
	Description: White to move mates in 3
	FEN: 1k2K2N/6Q1/8/8/8/8/8/8
	Answer:  Ke8-d8
}

181 #4
{
	Description: White to move mates in 4
	FEN: 8/1P6/1NK1R3/8/8/8/6pk/4N3
	Answer:  b7-b8Q
}

182 #4 AllSolutions
{
	Description: White to move mates in 4 (2 keys)
	FEN: 1Q4N1/7k/8/8/8/8/2K5/8
	Answer:  Qb8-g3,  Ng8-e7
}

183 #4
{
	Description: White to move mates in 4
	FEN: 1N2N1k1/8/7B/8/R7/8/8/2K5
	Answer:  Ra4-a7
}

184 #4
{
	Description: White to move mates in 4
	FEN: 6K1/8/8/P7/p7/4R3/3B4/1kBBb3
	Answer:  Re3:e1
}

185 #4 AllSolutions
{
	Description: White to move mates in 4 (3 keys)
	FEN: 8/1R3PK1/2N5/1b6/8/k3B3/8/5N2
	Answer:  Rb7:b5,  Nf1-d2,  f7-f8Q
}

186 #4 AllSolutions
{
	Description: White to move mates in 4 (2 keys)
	FEN: Q2N4/8/8/1B4K1/P7/1Nk5/8/8
	Answer:  Qa8-c6,  Qa8-c8
}

187 #4
{
	Description: White to move mates in 4
	FEN: 8/P5n1/6b1/7K/3p1b2/7R/1k4N1/3Q4
	Answer:  Kh5:g6
}

188 #4
{
	Description: White to move mates in 4
	FEN: 4Nk2/5P1p/8/8/8/1R2N1P1/K7/8
	Answer:  Rb3-b7
}

189 #4 AllSolutions
{
	Description: White to move mates in 4 (3 keys)
	FEN: 1B6/3k1r2/5p2/Q5KR/8/2P5/7Q/8
	Answer:  Kg5-f4,  Kg5-f5,  Kg5-g6
}

190 #4 AllSolutions
{
	Description: White to move mates in 4 (3 keys)
	FEN: 2q4R/2P5/8/8/8/3k1K2/7Q/7R
	Answer:  Rh1-d1,  Qh2-d6,  Rh8:c8
}

191 #4
{
	Description: White to move mates in 4
	FEN: 8/4k1P1/7N/8/8/7R/1K6/8
	Answer:  Rh3-d3
}

192 #4
{
	Description: White to move mates in 4
	FEN: 6r1/8/2b4b/N7/1b1RN3/6R1/8/1k3K2
	Answer:  Rd4:b4
}

193 #4
{
	Description: White to move mates in 4
	FEN: 1R6/7R/5K2/3k4/8/7R/5n2/8
	Answer:  Rh7-d7
}

194 #4
{
	Description: White to move mates in 4
	FEN: 3R4/4N3/8/8/8/N7/1k6/3KN3
	Answer:  Rd8-d3
}

195 #4
{
	Description: White to move mates in 4
	FEN: b6k/8/1p6/8/8/6R1/R2K4/4n3
	Answer:  Ra2:a8
}

196 #4
{
	Description: White to move mates in 4
	FEN: 8/3RB3/1k6/8/8/3N1P2/KP6/8
	Answer:  Nd3-b4
}

197 #4
{
	Description: White to move mates in 4
	FEN: 8/8/8/1R2N3/4KP2/1P6/8/2N4k
	Answer:  Ke4-f3
}

198 #4 AllSolutions
{
	Description: White to move mates in 4 (3 keys)
	FEN: 8/3N4/6B1/8/8/3N4/5K2/7k
	Answer:  Nd3-f4,  Nd7-e5,  Nd7-f6
}

199 #4
{
	Description: White to move mates in 4
	FEN: R5b1/4k3/7R/8/2K2P2/1B2P3/8/8
	Answer:  Ra8:g8
}

200 #4 AllSolutions
{
	Description: White to move mates in 4 (2 keys)
	FEN: 1K6/5NBQ/brB1k3/8/Q7/8/8/8
	Answer:  Kb8-a7,  Kb8-c7
}

201 #4 AllSolutions
{
	Description: White to move mates in 4 (3 keys)
	FEN: 5R1Q/8/8/1k6/8/8/5K2/8
	Answer:  Rf8-c8,  Qh8-c3,  Qh8-d4
}

202 #4
{
	Description: White to move mates in 4
	FEN: R1K5/3P4/8/7k/8/7B/8/8
	Answer:  d7-d8Q
}

203 #4
{
	Description: White to move mates in 4
	FEN: 7Q/4K3/7n/k5N1/8/2N5/8/1B4N1
	Answer:  Qh8-b8
}

204 #4
{
	Description: White to move mates in 4
	FEN: 2k5/8/8/4B1P1/8/7K/4Q3/8
	Answer:  Qe2-d3
}

205 #4 AllSolutions
{
	Description: White to move mates in 4 (2 keys)
	FEN: 8/6k1/K7/1R4N1/8/1R6/7P/5N2
	Answer:  Rb3-f3,  Rb5-b6
}
