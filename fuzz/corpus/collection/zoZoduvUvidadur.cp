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

7 #3
{
	Description: White to move mates in 3
	FEN: 1RR5/7N/4n3/8/p3R3/8/2K5/5k2
	Answer:  Re4:e6
}

8 #3
{
	Description: White to move mates in 3
	FEN: 6R1/4Pk2/6b1/8/B7/K2N4/1P6/8
	Answer:  e7-e8Q
}

9 #3 AllSolutions
{
	Description: White to move mates in 3 (2 keys)
	FEN: Bnk5/8/8/5K2/8/6N1/RQ5p/5N1n
	Answer:  Qb2-b7,  Kf5-e6
}

10 #4
{
	Description: White to move mates in 4
	FEN: 8/1P6/1NK1R3/8/8/8/6pk/4N3
	Answer:  b7-b8Q
}

11 #4 AllSolutions
{
	Description: White to move mates in 4 (2 keys)
	FEN: 1Q4N1/7k/8/8/8/8/2K5/8
	Answer:  Qb8-g3,  Ng8-e7
}

12 #4
{
	Description: White to move mates in 4
	FEN: 1N2N1k1/8/7B/8/R7/8/8/2K5
	Answer:  Ra4-a7
}
